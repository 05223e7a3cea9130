#pragma once
// GLSL ES 3.00 sources of the GLES backend.
namespace rb::gles {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyVertex;
extern const char* const kEdgeFilterFragment;

}  // namespace rb::gles
