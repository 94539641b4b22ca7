/*
 * Builds shader programs, names the renderer, and makes textures and off-screen framebuffers. A
 * Program is either built in its constructor or, while a Deferred lives on the thread, keeps its
 * sources until id() is first called; both routes end in buildNow, which passes each source
 * through forThisGl and logs what fails. All of it acts on the GL context current on the calling
 * thread, so a deferred program needs that context at its first use too.
 */
#include "engine/backend/GlUtil.h"

#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <cstdlib>
#endif

namespace eng::gl {

#ifdef __EMSCRIPTEN__
namespace {
// The name is copied into memory from _malloc, which the caller has to free. lengthBytesUTF8
// leaves out the terminating zero, hence the + 1. Returns 0 when the context, the extension or the
// name is missing, and rendererName then falls back to GL_RENDERER.
EM_JS(char*, td_unmasked_renderer, (), {
    var ext = GLctx && GLctx.getExtension('WEBGL_debug_renderer_info');
    var name = ext ? GLctx.getParameter(ext.UNMASKED_RENDERER_WEBGL) : null;
    if (!name) return 0;
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});
}  // namespace
#endif

std::string rendererName() {
#ifdef __EMSCRIPTEN__
    if (char* unmasked = td_unmasked_renderer()) {
        std::string name = unmasked;
        std::free(unmasked);
        return name;
    }
#endif
    // glGetString gives null when it fails, and a std::string must not be made from null.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

std::string forThisGl(const char* src) {
    std::string s = src;
#ifdef __EMSCRIPTEN__
    constexpr std::string_view core = "#version 330 core";
    // Matches only at the very first character, so a source that begins with a newline or a
    // comment passes unchanged. The replacement ends without a newline because the source's own
    // still follows it.
    if (s.compare(0, core.size(), core) == 0)
        s.replace(0, core.size(),
                  "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                  "precision highp sampler2DShadow;");
#endif
    return s;
}

namespace {
// Returns 0 once the failure is logged and the shader object deleted, so a caller has only
// non-zero results to free.
GLuint compile(Log& log, std::string_view name, GLenum type, const char* original) {
    const std::string text = forThisGl(original);
    const char* src = text.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // GL counts the terminating zero in the length and reports 0 when there is no log; one
        // character is the least kept.
        std::string msg(std::size_t(n > 0 ? n : 1), '\0');
        glGetShaderInfoLog(s, n, nullptr, msg.data());
        log.engine("render", "shader " + std::string(name) + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

namespace {
// The innermost Deferred of this thread. Each one remembers the one it replaced and puts it back,
// so they must end in reverse order on the thread that made them.
thread_local Program::Deferred* g_deferred = nullptr;
}  // namespace

Program::Deferred::Deferred(bool* failed) : failed_(failed), outer_(g_deferred) { g_deferred = this; }
Program::Deferred::~Deferred() { g_deferred = outer_; }

Program::Program(Log& log, std::string_view name, const char* vs, const char* fs) {
    if (g_deferred) {
        // The name and sources are copied, but the log and the failed flag are kept as pointers
        // and must outlive the first use.
        pending_ = std::make_unique<Pending>(Pending{&log, std::string(name), vs, fs, g_deferred->failed_});
        return;
    }
    buildNow(log, name, vs, fs);
}

void Program::buildPending() const {
    // Taking the sources out first means one attempt only: after a failure ok() turns false and
    // id() returns 0 without trying again.
    const std::unique_ptr<Pending> p = std::move(pending_);
    // buildNow is not const, so a temporary does the work; its default constructor ignores
    // g_deferred. The exchange below empties it, or its destructor would delete the program just
    // handed over.
    Program built;
    built.buildNow(*p->log, p->name, p->vs.c_str(), p->fs.c_str());
    id_ = std::exchange(built.id_, 0);
    // Only ever set, never cleared, so one flag can gather the failures of many programs.
    if (!id_ && p->failed) *p->failed = true;
}

void Program::buildNow(Log& log, std::string_view name, const char* vs, const char* fs) {
    GLuint v = compile(log, name, GL_VERTEX_SHADER, vs);
    GLuint f = compile(log, name, GL_FRAGMENT_SHADER, fs);
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &n);
        std::string msg(std::size_t(n > 0 ? n : 1), '\0');
        glGetProgramInfoLog(id_, n, nullptr, msg.data());
        log.engine("render", "shader " + std::string(name) + " does not link: " + msg);
        glDeleteProgram(id_);
        id_ = 0;
    }
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
        // Sources still waiting in this program are dropped unbuilt, and those of the other stay
        // deferred.
        pending_ = std::move(o.pending_);
    }
    return *this;
}

void Program::set(const char* n, const glm::mat3& m) const { glUniformMatrix3fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
void Program::set(const char* n, const mat4& m) const { glUniformMatrix4fv(loc(n), 1, GL_FALSE, glm::value_ptr(m)); }

GLuint makeTexture(int w, int h, const void* rgba, bool mipmaps, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows of RGBA8 are w * 4 bytes, so an alignment of 4 never expects padding. It is
    // context-wide state that another upload may have changed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter reads mipmaps; without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

void Target::ensure(int width, int height, int msaaSamples) {
    if (fbo && w == width && h == height && samples == msaaSamples) return;
    // Must come before the fields change: release() needs the old resolveTexture to know what kind
    // of object color is.
    release();
    w = width;
    h = height;
    samples = msaaSamples;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (samples > 0) {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        resolveTexture = false;
    } else {
        // A texture, so the picture can be scaled onto the screen by a draw.
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        resolveTexture = true;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Target::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    // Textures and renderbuffers are numbered separately, so the wrong delete call could free an
    // unrelated object. Zeroing the names afterwards lets the destructor follow an explicit
    // release.
    if (color && resolveTexture) glDeleteTextures(1, &color);
    else if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    w = h = samples = 0;
}

}  // namespace eng::gl
