#pragma once
// GLSL ES 3.00 sources of the GLES backend.
namespace rb::gles {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The lit program's variants (each compiled on its own, each costing the driver memory for its
// compiled code): plain, and with a twisted rope's strands.
constexpr int kLitVariants = 2;
extern const char* const kLitVariantDefines[kLitVariants];
constexpr int LitVariant(bool strands) {
    return strands ? 1 : 0;
}
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyVertex;
extern const char* const kEdgeFilterFragment;

}  // namespace rb::gles
