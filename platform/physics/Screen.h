#pragma once
// The size of the drawing surface in pixels, shared by the cameras (aspect ratio, screen points) and
// the input layer. The window backend sets it when the window or canvas is created or resized; until
// then it reads as a portrait phone screen, 1080 x 1920.
//
// Screen points are in pixels with the origin at the BOTTOM-LEFT corner of the screen, x to the right
// and y upwards. The input layer reports pointer and touch positions in the same convention, so a
// touch position can be passed straight to Camera::ScreenPointToRay.
namespace rb {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // Both must be positive; anything else is refused with a logged error and the size stays.
    static bool SetSize(int width, int height);
};

}  // namespace rb
