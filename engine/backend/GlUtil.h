#pragma once

// Small OpenGL helpers for the renderer's own .cpp files (GL 3.3 core
// through libepoxy; OpenGL ES 3.0, WebGL 2, in the browser build). Nothing
// outside engine/backend includes this (docs/platform.md).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace eng::gl {

// The shaders are written in GLSL 3.30 core; on OpenGL ES their version line
// becomes GLSL ES 3.00's with its precision statements, the rest the same.
std::string forThisGl(const char* src);

// The GPU (or rasteriser) that draws. A browser names only itself in
// GL_RENDERER ("WebKit WebGL"); it tells the real one through
// WEBGL_debug_renderer_info where it allows, which is what a software
// rasteriser (SwiftShader) has to be recognised by.
std::string rendererName();

// A linked shader program; 0 when compiling failed (the log says why).
class Program {
public:
    Program() = default;
    Program(Log& log, std::string_view name, const char* vertexSrc, const char* fragmentSrc);
    ~Program();
    Program(Program&& o) noexcept : id_(o.id_), pending_(std::move(o.pending_)) { o.id_ = 0; }
    Program& operator=(Program&& o) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // While one lives, programs made on this thread are built when first
    // used (id, use, loc, set) instead of at once: a renderer names every
    // program it may draw with and pays only for those it draws with (on a
    // software rasteriser a program holds most of a megabyte). A build that
    // fails then says so as at once would, and sets *failed.
    class Deferred {
    public:
        explicit Deferred(bool* failed);
        ~Deferred();
        Deferred(const Deferred&) = delete;
        Deferred& operator=(const Deferred&) = delete;

    private:
        bool* failed_;
        Deferred* outer_;
        friend class Program;
    };

    GLuint id() const { return build(), id_; }
    // Built and linked, or not built yet (deferred).
    bool ok() const { return id_ != 0 || pending_ != nullptr; }
    void use() const { glUseProgram(id()); }
    GLint loc(const char* uniform) const { return glGetUniformLocation(id(), uniform); }

    void set(const char* n, int v) const { glUniform1i(loc(n), v); }
    void set(const char* n, float v) const { glUniform1f(loc(n), v); }
    void set(const char* n, vec2 v) const { glUniform2f(loc(n), v.x, v.y); }
    void set(const char* n, vec3 v) const { glUniform3f(loc(n), v.x, v.y, v.z); }
    void set(const char* n, vec4 v) const { glUniform4f(loc(n), v.x, v.y, v.z, v.w); }
    void set(const char* n, const glm::mat3& m) const;
    void set(const char* n, const mat4& m) const;

private:
    struct Pending {
        Log* log;
        std::string name, vs, fs;
        bool* failed;
    };
    void build() const {
        if (pending_) buildPending();
    }
    void buildPending() const;
    void buildNow(Log& log, std::string_view name, const char* vertexSrc, const char* fragmentSrc);

    mutable GLuint id_ = 0;
    mutable std::unique_ptr<Pending> pending_;
};

// A texture made from RGBA8 pixels (premultiplied alpha for UI art).
GLuint makeTexture(int w, int h, const void* rgba, bool mipmaps, bool repeat);

// An off-screen target of colour and depth, optionally multisampled.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0, samples = 0;
    bool resolveTexture = false;  // colour is a texture (not a renderbuffer)
    void ensure(int width, int height, int msaaSamples);
    void release();
    ~Target() { release(); }
};

}  // namespace eng::gl
