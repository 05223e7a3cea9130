#include "render/gles/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/Log.h"
#include "physics/Camera.h"
#include "render/Font.h"
#include "render/Mipmap.h"
#include "render/UiGeometry.h"
#include "render/gles/GlesShaders.h"

namespace rb {

namespace {

struct GpuVertex {
    float p[3], n[3], uv[2], c[4];
};
struct GpuInstance {
    float m[16];
    float c[4];
};

constexpr GLuint kInstanceAttr = 4;  // 4..7 model columns, 8 tint

std::string ShaderLog(GLuint obj, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    if (program)
        glGetProgramInfoLog(obj, len, nullptr, log.data());
    else
        glGetShaderInfoLog(obj, len, nullptr, log.data());
    return log;
}

// `defines` go right after the source's first line (its `#version`).
GLuint Compile(GLenum type, const char* src, const char* defines, const char* name, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* firstLineEnd = std::strchr(src, '\n');
    const char* rest = firstLineEnd ? firstLineEnd + 1 : src + std::strlen(src);
    const char* parts[3] = {src, defines, rest};
    const GLint lengths[3] = {static_cast<GLint>(rest - src), -1, -1};
    glShaderSource(s, 3, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string("shader ") + name + " does not compile: " + ShaderLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const char* name, std::string& error, const char* defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, name, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, name, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the shader objects (and the compiler's copy of their source and code) are freed now
    // rather than with the program.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string("shader ") + name + " does not link: " + ShaderLog(p, true);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The shadow blur is given in texels of a map this size (see Light::shadowSoftness).
constexpr float kSoftnessTexels = 2048;

// The brightness twisted strands average to, which a rope's surface takes where its strands would be
// too narrow to draw (the shader's strandShade).
constexpr float kStrandMean = 0.93f;

Vec3 Linear(Color c, float scale = 1) {
    auto f = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
    return {f(c.r) * scale, f(c.g) * scale, f(c.b) * scale};
}

}  // namespace

struct GlesRenderer::Impl {
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t vboBytes = 0, iboBytes = 0;
    };
    struct LitUniforms {
        GLint viewProj, lightViewProj, normalOffset, color, emission, roughness, unlit, toLight, lightColor,
            sky, ground, cameraPos, shadowMap, shadowStrength, shadowTexel, softness, fog, fogColor, groundAo,
            strands, strandMean;
    };
    // The lit program, and the frame whose uniforms it was last given.
    struct LitProgram {
        GLuint program = 0;
        LitUniforms u{};
        uint64_t frameSet = 0;
    };
    // The values the lit program takes for the whole frame (given to it when the frame first uses
    // it).
    struct LitFrame {
        Mat4 viewProj, lightViewProj;
        float normalOffset = 0;
        Vec3 toLight, lightColor, sky, ground, cameraPos;
        float shadowStrength = 0, softness = 0;
        Vec3 fog, fogColor;
        float aoHeight = 0, aoStrength = 0;
    };

    // The framebuffer the 3D view is drawn into. `fbo` has the colour texture (and, unless the
    // view is multisampled, the depth buffer); with multisampling the view is drawn into `msFbo`
    // and resolved into `fbo`. Present() then brings the colour to the window. (Drawing the view
    // into the window and filtering copies of it would not save memory on a software rasteriser:
    // the copies out of the window need a shader of the driver's own, which costs as much.)
    struct SceneTarget {
        int width = 0, height = 0;
        GLuint colorTex = 0, depth = 0, fbo = 0;
        GLuint msColor = 0, msDepth = 0, msFbo = 0;
    };

    Options options;
    bool ready = false;
    AntiAliasing aa = AntiAliasing::EdgeFilter;
    int samples = 0;
    LitProgram lit;
    LitFrame litFrame;
    bool litInUse = false;  // false after another program
    GLuint shadow = 0, ui = 0, edgeFilter = 0;
    GLint shadowViewProj = -1, uiProj = -1, uiAtlas = -1, uiAtlasSize = -1;
    GLint filterScene = -1, filterTexel = -1, filterSearch = -1;
    GLuint emptyVao = 0;
    SceneTarget target;
    bool targetFailed = false;
    bool shadowMapFailed = false;
    GLuint instanceBuffer = 0;
    // The shadow pass has its own instance store, so that the main pass never writes into a store
    // that draws of the same frame still read.
    GLuint shadowInstanceBuffer = 0;
    size_t shadowInstanceBytes = 0;
    GLuint boundInstances = 0;
    size_t instanceBytes = 0;
    GLuint shadowTex = 0, shadowFbo = 0;
    int shadowSize = 0;  // of the shadow map made, 0 before
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboBytes = 0, uiIboBytes = 0;
    GLuint atlasTex = 0;
    std::shared_ptr<Font> font;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    SceneBatcher batcher;
    UiGeometry uiGeometry;
    std::vector<GpuInstance> scratch;
    std::vector<GpuVertex> uploadVertices;
    std::vector<uint32_t> uploadIndices;
    // Drawing in parts (GlesRenderer::kPartTriangles): the triangles a part may hold (0: a pass is
    // drawn at once) and those of the part being drawn.
    size_t partBudget = 0;
    size_t partDrawn = 0;
    int width = 0, height = 0;
    uint64_t frameNo = 0;

    ~Impl() {
        if (!ready) return;
        for (auto& [id, m] : meshes) Release(m);
        glDeleteProgram(lit.program);
        glDeleteProgram(shadow);
        glDeleteProgram(ui);
        glDeleteProgram(edgeFilter);
        ReleaseTarget();
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteBuffers(1, &shadowInstanceBuffer);
        ReleaseShadowMap();
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteBuffers(1, &uiIbo);
        glDeleteTextures(1, &atlasTex);
    }

    void ReleaseTarget() {
        SceneTarget& t = target;
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteFramebuffers(1, &t.msFbo);
        glDeleteTextures(1, &t.colorTex);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteRenderbuffers(1, &t.msColor);
        glDeleteRenderbuffers(1, &t.msDepth);
        t = SceneTarget{};
    }

    // The scene framebuffer at the window's size (made again when the size changes). False when
    // the driver refuses it; the view is then drawn straight onto the window, unsmoothed (and
    // without depth testing if the window has no depth buffer), and the log says so once.
    bool EnsureTarget() {
        SceneTarget& t = target;
        if (t.fbo && t.width == width && t.height == height) return true;
        ReleaseTarget();
        t.width = width;
        t.height = height;
        glGenTextures(1, &t.colorTex);
        glBindTexture(GL_TEXTURE_2D, t.colorTex);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        // Linear: the edge filter samples between pixels on purpose.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTex, 0);
        const bool multi = aa == AntiAliasing::Multisample;
        if (!multi) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok && multi) {
            glGenRenderbuffers(1, &t.msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glGenRenderbuffers(1, &t.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, width, height);
            glGenFramebuffers(1, &t.msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
            ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Error("render", "the " + std::to_string(width) + "x" + std::to_string(height) +
                                     " scene framebuffer is incomplete: the view is drawn without smoothing");
            ReleaseTarget();
            targetFailed = true;
        }
        return ok;
    }

    void ReleaseShadowMap() {
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        shadowTex = shadowFbo = 0;
        shadowSize = 0;
    }

    // The shadow map at the size this window calls for (made again when that changes). A 16-bit
    // depth texture (the light's depth range is fitted to the casters, so 16 bits are plenty)
    // compared in hardware (bilinear PCF), with more taps in the shader. False when the driver
    // refuses it: the frame is then drawn without shadows.
    bool EnsureShadowMap() {
        const int size = ShadowMapSizeFor(width, height, options.shadowMapSize);
        if (shadowTex && shadowSize == size) return true;
        if (shadowMapFailed) return false;
        ReleaseShadowMap();
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("render",
                       "the " + std::to_string(size) + "x" + std::to_string(size) +
                           " shadow map framebuffer is incomplete: the scene is drawn without shadows");
            ReleaseShadowMap();
            shadowMapFailed = true;
            return false;
        }
        shadowSize = size;
        return true;
    }

    // Where the 3D view is drawn this frame (the window when the scene framebuffer failed).
    GLuint SceneFramebuffer() {
        if (targetFailed || !EnsureTarget()) return 0;
        return target.msFbo ? target.msFbo : target.fbo;
    }

    // Brings the drawn view to the window: resolves the samples, then filters or copies.
    void Present() {
        const SceneTarget& t = target;
        if (!t.fbo) return;
        if (t.msFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
            glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            const GLenum parts[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
            glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, parts);
        } else {
            const GLenum depthPart = GL_DEPTH_ATTACHMENT;
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depthPart);
        }
        if (aa == AntiAliasing::EdgeFilter) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, t.width, t.height);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glUseProgram(edgeFilter);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, t.colorTex);
            glUniform1i(filterScene, 0);
            glUniform2f(filterTexel, 1.0f / static_cast<float>(t.width), 1.0f / static_cast<float>(t.height));
            glUniform1i(filterSearch, 5);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glDepthMask(GL_TRUE);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The font atlas with its mipmap chain made here (see Mipmap.h); the font's copy of the pixels
    // is freed afterwards.
    void UploadAtlas() {
        glGenTextures(1, &atlasTex);
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (font && !font->atlas().empty()) {
            const int w = font->atlasWidth(), h = font->atlasHeight();
            std::vector<MipLevel> chain = MipChainR8(font->atlas(), w, h);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(chain.size()));
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, font->atlas().data());
            for (size_t i = 0; i < chain.size(); ++i)
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_R8, chain[i].width, chain[i].height,
                             0, GL_RED, GL_UNSIGNED_BYTE, chain[i].pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            font->ReleaseAtlasPixels();
        } else {
            const uint8_t zero = 0;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    static void Release(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    // Uploads a mesh when it is new or changed since the last upload.
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh) {
        GpuMesh& g = meshes[mesh->id()];
        if (g.vao && g.version == mesh->version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const GLsizei stride = sizeof(GpuVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, p)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, n)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, c)));
            for (GLuint i = 0; i < 5; ++i) {
                glEnableVertexAttribArray(kInstanceAttr + i);
                glVertexAttribDivisor(kInstanceAttr + i, 1);
            }
            g.owner = mesh;
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        const Mesh& m = *mesh;
        // Staging lists kept between uploads: a rope that moves is uploaded every frame.
        std::vector<GpuVertex>& verts = uploadVertices;
        verts.resize(m.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            GpuVertex& v = verts[i];
            const Vec3 p = m.positions[i];
            const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::Up();
            const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
            const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        // Indices outside the vertices would read past the buffer: drop the bad triangles.
        std::vector<uint32_t>& idx = uploadIndices;
        idx.clear();
        idx.reserve(m.indices.size());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            if (m.indices[i] < verts.size() && m.indices[i + 1] < verts.size() &&
                m.indices[i + 2] < verts.size())
                idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        const size_t vb = verts.size() * sizeof(GpuVertex), ib = idx.size() * sizeof(uint32_t);
        const GLenum usage = g.version == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
        // A mesh that changes again (a rope) gets room to grow, so that its next uploads are
        // sub-data into the same store.
        if (vb > g.vboBytes || g.version == 0) {
            const size_t room = g.version == 0 ? vb : vb + vb / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(room), nullptr, usage);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), verts.data());
            g.vboBytes = room;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), verts.data());
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        if (ib > g.iboBytes || g.version == 0) {
            const size_t room = g.version == 0 ? ib : ib + ib / 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(room), nullptr, usage);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), idx.data());
            g.iboBytes = room;
        } else {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), idx.data());
        }
        g.indexCount = static_cast<GLsizei>(idx.size());
        g.version = mesh->version();
        return g;
    }

    void UploadInstances(const std::vector<InstanceData>& list, bool shadowPass) {
        scratch.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            std::memcpy(scratch[i].m, list[i].model.Data(), sizeof(float) * 16);
            const Color c = list[i].color;
            scratch[i].c[0] = c.r;
            scratch[i].c[1] = c.g;
            scratch[i].c[2] = c.b;
            scratch[i].c[3] = c.a;
        }
        boundInstances = shadowPass ? shadowInstanceBuffer : instanceBuffer;
        size_t& capacity = shadowPass ? shadowInstanceBytes : instanceBytes;
        glBindBuffer(GL_ARRAY_BUFFER, boundInstances);
        const size_t bytes = scratch.size() * sizeof(GpuInstance);
        // One store, made again only when it must grow; every frame writes into it. (A fresh store
        // every frame costs a software rasteriser an allocation and fresh pages each time.)
        if (bytes > capacity) {
            capacity = bytes + bytes / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch.data());
    }

    void PointInstances(size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, boundInstances);
        const size_t base = first * sizeof(GpuInstance);
        const GLsizei stride = sizeof(GpuInstance);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(kInstanceAttr + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
        glVertexAttribPointer(kInstanceAttr + 4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(GpuInstance, c)));
    }

    // Waits until the driver has drawn everything it was given, so that the next part it is given
    // reuses the memory of what came before. `always`: even when the current part is empty (what
    // an earlier frame or pass left in flight).
    void FinishPart(bool always = false) {
        if (partBudget == 0 || (partDrawn == 0 && !always)) return;
        glFinish();
        partDrawn = 0;
    }
    // Makes room for `triangles` more in the current part: a part that would grow past the budget
    // is finished first (a piece larger than the budget is a part of its own).
    void StartPiece(size_t triangles) {
        if (partBudget > 0 && partDrawn > 0 && partDrawn + triangles > partBudget) FinishPart();
        partDrawn += triangles;
    }

    void DrawBatch(const rb::DrawBatch& b, RenderStats& stats) {
        GpuMesh& g = Upload(b.mesh);
        if (g.indexCount == 0 || b.instanceCount == 0) return;
        glBindVertexArray(g.vao);
        const size_t triangles = static_cast<size_t>(g.indexCount) / 3;
        if (partBudget > 0 && b.instanceCount == 1 && triangles > partBudget) {
            // One large mesh (a merged one): its triangles in runs of a part each.
            PointInstances(b.firstInstance);
            for (size_t first = 0; first < triangles;) {
                const size_t n = std::min(partBudget, triangles - first);
                StartPiece(n);
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(n * 3), GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(first * 3 * sizeof(uint32_t)), 1);
                ++stats.drawCalls;
                first += n;
            }
            return;
        }
        // Whole instances, as many at a time as a part holds (all of them without parts).
        const size_t step = partBudget > 0 ? std::max<size_t>(1, partBudget / std::max<size_t>(1, triangles))
                                           : b.instanceCount;
        for (size_t first = 0; first < b.instanceCount;) {
            const size_t n = std::min(step, b.instanceCount - first);
            StartPiece(n * triangles);
            PointInstances(b.firstInstance + first);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(n));
            ++stats.drawCalls;
            first += n;
        }
    }

    // Makes the lit program the one in use, giving it this frame's uniforms if it has not had them.
    const LitUniforms& UseLit() {
        LitProgram& p = lit;
        if (!litInUse) {
            glUseProgram(p.program);
            litInUse = true;
        }
        if (p.frameSet != frameNo) {
            p.frameSet = frameNo;
            const LitFrame& f = litFrame;
            const LitUniforms& u = p.u;
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, f.viewProj.Data());
            glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, f.lightViewProj.Data());
            glUniform1f(u.normalOffset, f.normalOffset);
            glUniform3f(u.toLight, f.toLight.x, f.toLight.y, f.toLight.z);
            glUniform3f(u.lightColor, f.lightColor.x, f.lightColor.y, f.lightColor.z);
            glUniform3f(u.sky, f.sky.x, f.sky.y, f.sky.z);
            glUniform3f(u.ground, f.ground.x, f.ground.y, f.ground.z);
            glUniform3f(u.cameraPos, f.cameraPos.x, f.cameraPos.y, f.cameraPos.z);
            glUniform1i(u.shadowMap, 1);
            const float texel = 1.0f / kSoftnessTexels;
            glUniform2f(u.shadowTexel, texel, texel);
            glUniform1f(u.softness, f.softness);
            glUniform3f(u.fog, f.fog.x, f.fog.y, f.fog.z);
            glUniform3f(u.fogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
            glUniform2f(u.groundAo, f.aoHeight, f.aoStrength);
        }
        return p.u;
    }

    // Sets a material's uniforms on the lit program (a shadow strength only where this frame has
    // shadows and the surface takes them; strands only on a twisted rope).
    void SetMaterial(const Material& m, bool receive, bool frameShadows) {
        const bool strands = m.strands > 0 && m.strandLay > 0 && std::isfinite(m.strandLay);
        const LitUniforms& lu = UseLit();
        glUniform1f(lu.shadowStrength, frameShadows && receive && !m.unlit ? litFrame.shadowStrength : 0.0f);
        glUniform1f(lu.unlit, m.unlit ? 1.0f : 0.0f);
        const Vec3 color = Linear(m.color), emission = Linear(m.emission);
        glUniform4f(lu.color, color.x, color.y, color.z, m.color.a);
        glUniform3f(lu.emission, emission.x, emission.y, emission.z);
        glUniform1f(lu.roughness, Clamp01(m.roughness));
        glUniform2f(lu.strands, strands ? static_cast<float>(m.strands) : 0.0f,
                    strands ? 1.0f / m.strandLay : 0.0f);
        glUniform1f(lu.strandMean, strands ? kStrandMean : 1.0f);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }

    void CollectGarbage() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                Release(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void UploadUi(const UiGeometry& geo) {
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const size_t vb = geo.vertices.size() * sizeof(UiVertex), ib = geo.indices.size() * sizeof(uint32_t);
        if (vb > uiVboBytes) {
            uiVboBytes = vb + vb / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboBytes), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), geo.vertices.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        if (ib > uiIboBytes) {
            uiIboBytes = ib + ib / 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIboBytes), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), geo.indices.data());
    }

    void DrawUiGeometry(const UiGeometry& geo, const Mat4& proj) {
        if (geo.indices.empty()) return;
        UploadUi(geo);
        glUseProgram(ui);
        glUniformMatrix4fv(uiProj, 1, GL_FALSE, proj.Data());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        glUniform1i(uiAtlas, 0);
        glUniform2f(uiAtlasSize, font ? static_cast<float>(font->atlasWidth()) : 1.0f,
                    font ? static_cast<float>(font->atlasHeight()) : 1.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(geo.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
};

const char* AntiAliasingName(AntiAliasing mode) {
    switch (mode) {
        case AntiAliasing::Automatic:
            return "auto";
        case AntiAliasing::Multisample:
            return "msaa";
        case AntiAliasing::EdgeFilter:
            return "fxaa";
        case AntiAliasing::Off:
            return "off";
    }
    return "?";
}

bool IsSoftwareRenderer(const std::string& glRenderer) {
    std::string r = glRenderer;
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "swrast", "software"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

GlesRenderer::GlesRenderer() : impl(std::make_unique<Impl>()) {}
GlesRenderer::~GlesRenderer() = default;

SceneBatcher& GlesRenderer::batcher() {
    return impl->batcher;
}

std::string GlesRenderer::Describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " / " + str(GL_RENDERER);
}

std::string GlesRenderer::Init(const Options& o) {
    Impl& m = *impl;
    m.options = o;
    std::string error;
    {
        GLuint p = Link(gles::kLitVertex, gles::kLitFragment, "lit", error);
        if (!p) return error;
        m.lit.program = p;
        auto U = [&](const char* name) { return glGetUniformLocation(p, name); };
        m.lit.u = {
            U("uViewProj"),  U("uLightViewProj"), U("uNormalOffset"), U("uColor"),          U("uEmission"),
            U("uRoughness"), U("uUnlit"),         U("uToLight"),      U("uLightColor"),     U("uSky"),
            U("uGround"),    U("uCameraPos"),     U("uShadowMap"),    U("uShadowStrength"), U("uShadowTexel"),
            U("uSoftness"),  U("uFog"),           U("uFogColor"),     U("uGroundAo"),       U("uStrands"),
            U("uStrandMean")};
    }
    m.shadow = Link(gles::kShadowVertex, gles::kShadowFragment, "shadow", error);
    if (!m.shadow) return error;
    m.ui = Link(gles::kUiVertex, gles::kUiFragment, "ui", error);
    if (!m.ui) return error;
    m.edgeFilter = Link(gles::kCopyVertex, gles::kEdgeFilterFragment, "edge filter", error);
    if (!m.edgeFilter) return error;
    // Every program is linked: the GLSL compiler's built-in function library (several megabytes in
    // Mesa) can go.
    glReleaseShaderCompiler();

    m.shadowViewProj = glGetUniformLocation(m.shadow, "uLightViewProj");
    m.uiProj = glGetUniformLocation(m.ui, "uProj");
    m.uiAtlas = glGetUniformLocation(m.ui, "uAtlas");
    m.uiAtlasSize = glGetUniformLocation(m.ui, "uAtlasSize");
    m.filterScene = glGetUniformLocation(m.edgeFilter, "uScene");
    m.filterTexel = glGetUniformLocation(m.edgeFilter, "uTexel");
    m.filterSearch = glGetUniformLocation(m.edgeFilter, "uSearch");
    glGenVertexArrays(1, &m.emptyVao);

    m.aa = o.antiAliasing;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (m.aa == AntiAliasing::Automatic) {
        const GLubyte* r = glGetString(GL_RENDERER);
        m.aa = IsSoftwareRenderer(r ? reinterpret_cast<const char*>(r) : "") ? AntiAliasing::EdgeFilter
                                                                             : AntiAliasing::Multisample;
    }
    if (m.aa == AntiAliasing::Multisample) {
        m.samples = std::min(std::max(2, o.msaaSamples), std::max(0, static_cast<int>(maxSamples)));
        if (m.samples < 2) m.aa = AntiAliasing::EdgeFilter;
    }
    if (m.aa != AntiAliasing::Multisample) m.samples = 0;
    if (o.partTriangles >= 0) {
        m.partBudget = static_cast<size_t>(o.partTriangles);
    } else {
        const GLubyte* r = glGetString(GL_RENDERER);
        m.partBudget = IsSoftwareRenderer(r ? reinterpret_cast<const char*>(r) : "") ? kPartTriangles : 0;
    }

    glGenBuffers(1, &m.instanceBuffer);
    glGenBuffers(1, &m.shadowInstanceBuffer);

    // UI stream.
    glGenVertexArrays(1, &m.uiVao);
    glGenBuffers(1, &m.uiVbo);
    glGenBuffers(1, &m.uiIbo);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    const GLsizei stride = sizeof(UiVertex);
    auto attr = [&](GLuint loc, int n, size_t off) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
    };
    attr(0, 3, offsetof(UiVertex, x));
    attr(1, 2, offsetof(UiVertex, u));
    attr(2, 4, offsetof(UiVertex, r));
    attr(3, 4, offsetof(UiVertex, kind));
    attr(4, 4, offsetof(UiVertex, fillMethod));
    attr(5, 4, offsetof(UiVertex, clipX0));
    attr(6, 1, offsetof(UiVertex, lip));
    glBindVertexArray(0);

    // Font atlas. Baked on this thread: it takes a few milliseconds, and a helper thread would keep
    // a malloc arena of its own (about a megabyte) for the rest of the run.
    const std::string fontPath = o.fontPath.empty() ? Font::DefaultPath() : o.fontPath;
    std::string fontError;
    m.font = Font::Load(fontPath, fontError);
    if (!m.font) Log::Error("render", "no UI font, texts are not drawn: " + fontError);
    m.UploadAtlas();

    m.ready = true;
    return "";
}

void GlesRenderer::BeginFrame(int width, int height) {
    Impl& m = *impl;
    m.width = std::max(1, width);
    m.height = std::max(1, height);
    ++m.frameNo;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.width, m.height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlesRenderer::DrawBackground(Color c) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlesRenderer::ReleaseBuffers() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl->ReleaseTarget();
    impl->ReleaseShadowMap();
    // A software rasteriser may hold on to a deleted buffer's storage until new work replaces the
    // work that used it: a clear that writes nothing (masked) is such work and leaves the picture
    // as it is.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glFinish();
}

int GlesRenderer::ShadowMapSizeFor(int width, int height, int largest) {
    const int limit = std::max(kSmallestShadowMap, largest);
    const int want = (std::max(width, height) + 1) / 2;
    int size = kSmallestShadowMap;
    while (size < want && size < limit) size *= 2;
    return std::min(size, limit);
}

AntiAliasing GlesRenderer::antiAliasing() const {
    return impl->aa;
}

int GlesRenderer::msaaSamples() const {
    return impl->samples;
}

int GlesRenderer::partTriangles() const {
    return static_cast<int>(impl->partBudget);
}

void GlesRenderer::DrawScene(Scene& scene, const Camera& camera) {
    Impl& m = *impl;
    const bool built = TakeBuiltScene();
    if (!m.ready) return;
    const SceneFrame& f = built ? m.batcher.frame() : m.batcher.Build(scene, camera);
    const GLuint sceneFbo = m.SceneFramebuffer();
    RenderStats& s = current;
    s.renderers += f.renderers;
    s.mergedMembers += f.mergedMembers;
    s.triangles += f.triangles;

    // Whatever is still in flight is drawn first, so that the shadow map's parts and then the
    // view's reuse the driver's memory of the earlier passes (see kPartTriangles).
    m.FinishPart(true);
    // Shadow pass.
    const bool shadows = f.shadows && !f.shadowCasters.empty() && m.EnsureShadowMap();
    float texelWorld = 0;
    if (shadows) {
        const int before = s.drawCalls;
        m.UploadInstances(f.shadowInstances, true);
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, m.shadowSize, m.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        // Only the faces towards the light: the nearest depth of a closed mesh is on those, and a
        // software renderer keeps memory for every triangle it bins, the hidden half included.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(m.shadow);
        glUniformMatrix4fv(m.shadowViewProj, 1, GL_FALSE, f.lightViewProjection.Data());
        for (const rb::DrawBatch& b : f.shadowCasters) {
            // A double-sided surface may be open: both its sides cast.
            if (b.material && b.material->doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            m.DrawBatch(b, s);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        m.FinishPart();
        s.shadowDraws += s.drawCalls - before;
        texelWorld = 2.0f / std::fabs(f.lightProjection.m[0][0]) / static_cast<float>(m.shadowSize);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, m.width, m.height);
    glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    m.UploadInstances(f.instances, false);
    Impl::LitFrame& lf = m.litFrame;
    lf.viewProj = f.viewProjection;
    lf.lightViewProj = f.lightViewProjection;
    lf.normalOffset = texelWorld * 1.5f;
    lf.toLight = (-f.lightDirection).Normalized();
    lf.lightColor = f.hasLight ? Linear(f.lightColor, f.lightIntensity) : Vec3{0.6f, 0.6f, 0.6f};
    const RenderSettings& rs = f.settings;
    lf.sky = Linear(rs.ambientSkyColor, rs.ambientIntensity);
    lf.ground = Linear(rs.ambientGroundColor, rs.ambientIntensity);
    lf.cameraPos = f.cameraPosition;
    lf.shadowStrength = f.shadowStrength;
    lf.softness = f.shadowSoftness;
    lf.fog = {rs.fogStartDistance, std::max(rs.fogEndDistance, rs.fogStartDistance + 0.01f),
              rs.fog ? 1.0f : 0.0f};
    lf.fogColor = Linear(rs.fogColor);
    // No height means no darkening (and keeps the shader's smoothstep away from an empty range).
    lf.aoHeight = std::max(1e-4f, rs.groundOcclusionHeight);
    lf.aoStrength = rs.groundOcclusionHeight > 0 ? Clamp01(rs.groundOcclusionStrength) : 0.0f;
    m.litInUse = false;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    // Meshes are counter-clockwise seen from outside; a mirroring view turns that around on screen.
    glFrontFace(f.viewMirrored ? GL_CW : GL_CCW);
    const int before = s.drawCalls;
    for (const rb::DrawBatch& b : f.opaque) {
        m.SetMaterial(*b.material, b.receiveShadows, shadows);
        m.DrawBatch(b, s);
    }

    // World texts sit on surfaces: drawn after the opaque pass, before the transparent one.
    if (!f.texts.empty() && m.font) {
        m.uiGeometry.Clear();
        AppendWorldTexts(f.texts, m.font.get(), m.uiGeometry);
        m.StartPiece(m.uiGeometry.indices.size() / 3);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        m.DrawUiGeometry(m.uiGeometry, f.viewProjection);
        ++s.drawCalls;
        ++s.uiDraws;
        glDepthFunc(GL_LESS);
        m.litInUse = false;
    }

    if (!f.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const rb::DrawBatch& b : f.transparent) {
            m.SetMaterial(*b.material, b.receiveShadows, shadows);
            m.DrawBatch(b, s);
        }
        glDepthMask(GL_TRUE);
    }
    s.sceneDraws += s.drawCalls - before - (f.texts.empty() || !m.font ? 0 : 1);
    for (const rb::DrawBatch& b : f.opaque) s.instances += static_cast<int>(b.instanceCount);
    for (const rb::DrawBatch& b : f.transparent) s.instances += static_cast<int>(b.instanceCount);
    m.FinishPart();
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    m.Present();

    if (m.frameNo % 120 == 0) m.CollectGarbage();
}

void GlesRenderer::DrawUi(const UiDrawList& list) {
    Impl& m = *impl;
    if (!m.ready) return;
    current.uiItems += static_cast<int>(list.items.size());
    m.uiGeometry.Clear();
    AppendUi(list, m.font.get(), m.uiGeometry);
    if (m.uiGeometry.indices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Mat4 proj = Mat4::Ortho(0, static_cast<float>(m.width), 0, static_cast<float>(m.height), -1, 1);
    m.DrawUiGeometry(m.uiGeometry, proj);
    ++current.drawCalls;
    ++current.uiDraws;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlesRenderer::EndFrame() {
    FinishStats();
}

bool GlesRenderer::ReadPixels(PixelImage& out) {
    Impl& m = *impl;
    out = PixelImage{};
    if (!m.ready || m.width <= 0 || m.height <= 0) return false;
    out.rgba.resize(static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        out = PixelImage{};
        return false;
    }
    out.width = m.width;
    out.height = m.height;
    // GL's rows start at the bottom: turn them around in place.
    const size_t row = static_cast<size_t>(m.width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0, z = m.height - 1; y < z; ++y, --z) {
        uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &out.rgba[static_cast<size_t>(z) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return true;
}

}  // namespace rb
