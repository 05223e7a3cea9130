// gles-floor: the least a GLES 3 program does on this machine's graphics driver: a 540 x 960 window
// through GLFW and EGL, like the game's, one one-line shader, one triangle a frame. Its peak memory
// is the floor under the game's own (bench_memory runs both): whatever a driver costs to draw at
// all, the game cannot save.
//
//   gles-floor [FRAMES]     (default 420, at 60 frames per second)
#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int frames = 420;
    if (argc > 1) {
        char* end = nullptr;
        const long n = std::strtol(argv[1], &end, 10);
        if (!end || *end || n < 1 || n > 1000000) {
            std::fprintf(stderr, "gles-floor: FRAMES: expected a number from 1 to 1000000, got \"%s\"\n",
                         argv[1]);
            return 2;
        }
        frames = static_cast<int>(n);
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "gles-floor: no display (run it under xvfb-run)\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(540, 960, "gles-floor", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "gles-floor: cannot open an OpenGL ES 3.0 window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    const char* vs =
        "#version 300 es\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0, 1); }\n";
    const char* fs =
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1, 0.5, 0.2, 1); }\n";
    GLuint v = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(v, 1, &vs, nullptr);
    glCompileShader(v);
    GLuint f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(f, 1, &fs, nullptr);
    glCompileShader(f);
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "gles-floor: the shader does not link\n");
        return 1;
    }
    const float triangle[] = {-0.8f, -0.8f, 0.8f, -0.8f, 0.0f, 0.8f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // A frame cap of its own, as the game's: a display without vsync (Xvfb) would otherwise spin.
    double next = glfwGetTime();
    for (int i = 0; i < frames && !glfwWindowShouldClose(window); ++i) {
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glfwSwapBuffers(window);
        glfwPollEvents();
        next += 1.0 / 60.0;
        while (glfwGetTime() < next) glfwWaitEventsTimeout(next - glfwGetTime());
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
