#pragma once
// GLSL ES 3.00 sources of the GLES backend.
namespace rb::gles {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The lit program's variants: what a surface needs of the shader, each compiled on its own.
constexpr int kLitVariants = 6;
extern const char* const kLitVariantDefines[kLitVariants];
// Unlit surfaces neither take light nor shadows; strands go with either.
constexpr int LitVariant(bool unlit, bool shadows, bool strands) {
    return unlit ? 4 + (strands ? 1 : 0) : (shadows ? 1 : 0) + (strands ? 2 : 0);
}
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyVertex;
extern const char* const kEdgeFilterFragment;

}  // namespace rb::gles
