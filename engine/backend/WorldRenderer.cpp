#include "engine/backend/WorldRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/InstancedRenderer.h"
#include "engine/backend/GlUtil.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderRegistry.h"
#include "engine/backend/WorldShaders.h"

namespace eng {

namespace {

constexpr int kSoftwareShadowMap = 1024;  // texels a side, at most, on a software rasteriser

// Triangles sent to a software rasteriser between flushes.
constexpr int kSoftwareFlushTriangles = 2000;

// The city's areas this far off take no shadow: the sun's map round the
// point the camera looks at has faded out before, and the tap is the
// dearest part of a pixel.
constexpr float kShadowedWithin = 110.0f;

vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The source with the given #defines after its #version line.
std::string withDefines(const char* src, const std::string& defines) {
    std::string s = src;
    std::size_t eol = s.find('\n');
    s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
    return s;
}

mat4 viewOf(const Transform& t) {
    // Cameras ignore scale: only position and rotation make the view.
    mat4 world = glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

}  // namespace

struct WorldRenderer::Halo {
    vec3 center;
    float radius;
    vec3 color;
};

WorldRenderer::WorldRenderer(Engine& engine, std::string texturesDir)
    : engine_(engine), texturesDir_(std::move(texturesDir)) {
    Log& log = engine_.log();
    // Software rasterisers pay for every sample: multisampling there would
    // cost more than the rest of the frame.
    const std::string name = gl::rendererName();
    software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("SwiftShader") != std::string::npos;
    if (software_)
        log.engine("render", "software rasteriser (" + name +
                                 "): no multisampling, shadow maps of at most 1024 texels with one filtered tap");
    statics_ = std::make_unique<StaticAreas>([this](const std::string& name) { return texture(name); });
    target_ = std::make_unique<gl::Target>();
    resolve_ = std::make_unique<gl::Target>();

    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTex_ = gl::makeTexture(1, 1, white, false, true);

    engine_.system<RenderRegistry>().trackStatics(true);
}

// The programs are named when the world is first drawn (or asked for ok())
// and built when first used: a window's first frames show no world, and a
// dozen and a half compiles would hold the first of them back.
bool WorldRenderer::ok() {
    if (!programsBuilt_) buildPrograms();
    return ok_;
}

void WorldRenderer::buildPrograms() {
    programsBuilt_ = true;
    Log& log = engine_.log();
    // Each built when first drawn with: the garage uses fewer than half.
    gl::Program::Deferred deferred(&programFailed_);
    // A software rasteriser always takes one shadow tap: without the loop
    // around it, a tenth of the frame at the highest level.
    const std::string common = software_ ? "#define SHADOW_ONE_TAP\n" : "";
    for (int t = 0; t < 2; ++t) {
        const std::string suffix = t ? ", textured" : "";
        const std::string defines = common + (t ? "#define TEXTURED\n" : "");
        const std::string fs = withDefines(shaders::kLitFs, defines);
        const std::string fastFs = withDefines(shaders::kLitFastFs, defines);
        const std::string unshadowedFs = withDefines(shaders::kLitFs, defines + "#define NO_SHADOW\n");
        lit_[t] = std::make_unique<gl::Program>(log, "lit" + suffix, shaders::kLitVs, fs.c_str());
        litUnshadowed_[t] = std::make_unique<gl::Program>(log, "lit (no shadows" + suffix + ")", shaders::kLitVs,
                                                          unshadowedFs.c_str());
        litFast_[t] = std::make_unique<gl::Program>(log, "lit (per vertex" + suffix + ")", shaders::kLitFastVs,
                                                    fastFs.c_str());
        const std::string flatFs = withDefines(shaders::kLitFlatFs, defines);
        const std::string flatUnshadowedFs = withDefines(shaders::kLitFlatFs, defines + "#define NO_SHADOW\n");
        litFlat_[t] = std::make_unique<gl::Program>(log, "lit (flat" + suffix + ")", shaders::kLitFlatVs, flatFs.c_str());
        litFlatUnshadowed_[t] = std::make_unique<gl::Program>(log, "lit (flat, no shadows" + suffix + ")",
                                                              shaders::kLitFlatVs, flatUnshadowedFs.c_str());
    }
    depth_ = std::make_unique<gl::Program>(log, "depth", shaders::kDepthVs, shaders::kDepthFs);
    {
        const std::string inst = common + "#define INSTANCED\n";
        const std::string vs = withDefines(shaders::kLitVs, inst), fastVs = withDefines(shaders::kLitFastVs, inst);
        const std::string fs = withDefines(shaders::kLitFs, inst), fastFs = withDefines(shaders::kLitFastFs, inst);
        const std::string unshadowedFs = withDefines(shaders::kLitFs, inst + "#define NO_SHADOW\n");
        const std::string depthVs = withDefines(shaders::kDepthVs, "#define INSTANCED\n");
        litInstanced_ = std::make_unique<gl::Program>(log, "lit (instanced)", vs.c_str(), fs.c_str());
        litInstancedUnshadowed_ =
            std::make_unique<gl::Program>(log, "lit (instanced, no shadows)", vs.c_str(), unshadowedFs.c_str());
        litFastInstanced_ = std::make_unique<gl::Program>(log, "lit (instanced, per vertex)", fastVs.c_str(), fastFs.c_str());
        depthInstanced_ = std::make_unique<gl::Program>(log, "depth (instanced)", depthVs.c_str(), shaders::kDepthFs);
    }
    sky_ = std::make_unique<gl::Program>(log, "sky", shaders::kSkyVs, shaders::kSkyFs);
    upscale_ = std::make_unique<gl::Program>(log, "upscale", shaders::kUpscaleVs, shaders::kUpscaleFs);
    upscaleCopy_ = std::make_unique<gl::Program>(log, "upscale copy", shaders::kUpscaleVs, shaders::kUpscaleCopyFs);
    blob_ = std::make_unique<gl::Program>(log, "blob", shaders::kBlobVs, shaders::kBlobFs);
    halo_ = std::make_unique<gl::Program>(log, "halo", shaders::kHaloVs, shaders::kHaloFs);
    ok_ = lit_[0]->ok() && lit_[1]->ok() && litUnshadowed_[0]->ok() && litUnshadowed_[1]->ok() &&
          litFast_[0]->ok() && litFast_[1]->ok() && litFlat_[0]->ok() && litFlat_[1]->ok() &&
          litFlatUnshadowed_[0]->ok() && litFlatUnshadowed_[1]->ok() && upscale_->ok() && upscaleCopy_->ok() &&
          depth_->ok() && sky_->ok() && blob_->ok() && halo_->ok() && litInstanced_->ok() &&
          litInstancedUnshadowed_->ok() && litFastInstanced_->ok() && depthInstanced_->ok();
}

WorldRenderer::~WorldRenderer() {
    if (auto* reg = engine_.findSystem<RenderRegistry>()) reg->trackStatics(false);
    statics_.reset();
    for (auto& m : meshes_) m.clear();
    for (auto& [name, t] : textures_)
        if (t) glDeleteTextures(1, &t);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
    for (unsigned t : {shadowTex_, staticShadowTex_})
        if (t) glDeleteTextures(1, &t);
    for (unsigned f : {shadowFbo_, staticShadowFbo_})
        if (f) glDeleteFramebuffers(1, &f);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    for (auto& [r, a] : instancedArrays_)
        for (unsigned v : {a.nearVao, a.farVao})
            if (v) glDeleteVertexArrays(1, &v);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
}

GpuMesh* WorldRenderer::gpuMesh(const MeshPtr& mesh, bool flat) {
    auto& cache = meshes_[flat ? 1 : 0];
    auto it = cache.find(mesh.get());
    if (it != cache.end()) {
        // The same address may belong to a newer mesh once the old one died.
        if (!it->second->source.expired() && it->second->source.lock() == mesh) return it->second.get();
        cache.erase(it);
    }
    auto g = std::make_unique<GpuMesh>();
    std::vector<GpuVertex> v;
    std::vector<std::uint32_t> idx;
    std::vector<std::int64_t> remap;
    SharedCorners corners;
    v.reserve(mesh->vertices.size());
    idx.reserve(mesh->indices.size());
    vec3 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
    TriangleRuns all;
    all.addAll(std::uint32_t(mesh->indices.size()));
    appendTriangles(
        *mesh, all, mat4(1.0f), glm::mat3(1.0f), flat, Color::white(), 0.0f, v,
        [&](const vec3*) -> std::vector<std::uint32_t>& { return idx; }, remap, corners, mn, mx);
    g->upload(v, idx);
    vec3 sum(0.0f);
    for (const Vertex& src : mesh->vertices) sum += vec3(src.color.r, src.color.g, src.color.b);
    if (!mesh->vertices.empty()) g->meanColor = sum / float(mesh->vertices.size());
    g->bmin = mesh->boundsMin;
    g->bmax = mesh->boundsMax;
    g->source = mesh;
    GpuMesh* raw = g.get();
    cache[mesh.get()] = std::move(g);
    return raw;
}

unsigned WorldRenderer::texture(const std::string& name) {
    if (name.empty()) return whiteTex_;
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second ? it->second : whiteTex_;
    unsigned tex = 0;
    std::string path = texturesDir_ + "/" + name;
    if (!std::filesystem::exists(path)) {
        for (const char* ext : {".png", ".svg", ".jpg"})
            if (std::filesystem::exists(path + ext)) {
                path += ext;
                break;
            }
    }
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)) {
            tex = gl::makeTexture(c->w, c->h, c->pixels, true, true);
            SDL_FreeSurface(c);
        }
        SDL_FreeSurface(s);
    }
    if (!tex) engine_.log().engine("render", "texture \"" + name + "\" not found under " + texturesDir_ + "; drawn plain");
    textures_[name] = tex;
    return tex ? tex : whiteTex_;
}

void WorldRenderer::render(int w, int h, float pixelRatio) {
    ++frame_;
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    Camera* cam = Camera::main(engine_);
    const Veil veil = std::exchange(veil_, Veil{});
    if (!cam || !ok()) {
        glDisable(GL_SCISSOR_TEST);
        const vec3 dusk = veil.over(vec3(0.09f, 0.12f, 0.18f));
        glClearColor(dusk.r, dusk.g, dusk.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The environment of the camera's scene (or a clear afternoon).
    Environment fallback;
    const Environment* env = cam->scene().findObjectOfType<Environment>();
    if (!env) env = &fallback;
    skyTop_ = rgb(env->skyTop);
    skyHorizon_ = rgb(env->skyHorizon);
    ground_ = rgb(env->ground);
    sunColor_ = rgb(env->sunColor) * env->sunIntensity;
    ambient_ = env->ambient;
    fogStart_ = env->fogStart;
    vec3 sunDir = glm::normalize(env->sunDirection);
    statics_->sync(engine_.system<RenderRegistry>(), sunDir);

    QualityProfile q = engine_.system<QualitySettings>().current();
    if (software_) {
        // Every sample costs there: the sun's map at 2048 texels with 3x3
        // taps was a third of the frame at the highest level. One tap still
        // blends the four nearest texels (the map is filtered).
        q.msaa = 0;
        q.shadowMapSize = std::min(q.shadowMapSize, kSoftwareShadowMap);
        q.shadowTaps = std::min(q.shadowTaps, 1);
    }
    const float scale = q.worldScale(pixelRatio);
    int ww = std::max(1, int(std::lround(float(w) * scale)));
    int wh = std::max(1, int(std::lround(float(h) * scale)));
    bool offscreen = q.msaa > 0 || ww != w || wh != h;
    // Scaled up by a draw of its own, the picture takes the veil there,
    // once per window pixel; otherwise every shader of the world does.
    const bool upscaled = ww != w || wh != h;
    const vec4 sceneVeil = upscaled ? vec4(0.0f) : veil.uniform();

    const Transform& ct = cam->gameObject().transform();
    float farPlane = std::min(cam->farPlane, q.drawDistance);
    mat4 view = viewOf(ct);
    mat4 proj = glm::perspective(cam->verticalFov(float(w) / float(h)), float(w) / float(h), cam->nearPlane, farPlane);
    mat4 viewProj = proj * view;
    vec3 camPos = ct.position();

    mat4 lightVP(1.0f);
    bool shadows = q.shadowMapSize > 0;
    if (shadows) {
        vec3 fwd = ct.forward();
        vec3 focus = camPos + glm::normalize(vec3(fwd.x, 0.0f, fwd.z) + vec3(1e-4f)) * 25.0f;
        float reach = 0.0f;
        if (env->shadowReach > 0.0f) {
            focus = env->shadowCentre;
            reach = env->shadowReach;
        }
        renderShadowMap(q, focus, reach, sunDir, lightVP);
    }

    if (offscreen) {
        target_->ensure(ww, wh, q.msaa);
        glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, ww, wh);
    glDisable(GL_SCISSOR_TEST);
    const vec3 clearTo = upscaled ? skyHorizon_ : veil.over(skyHorizon_);
    glClearColor(clearTo.r, clearTo.g, clearTo.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
#ifdef GL_MULTISAMPLE
    if (q.msaa > 0) glEnable(GL_MULTISAMPLE);  // always on in OpenGL ES
#endif

    for (int t = 0; t < 2; ++t) {
        shading_[t] = q.pixelLighting ? lit_[t].get() : litFast_[t].get();
        shading_[2 + t] = q.pixelLighting && shadows ? litUnshadowed_[t].get() : shading_[t];
        shading_[6 + t] = q.pixelLighting ? litFlatUnshadowed_[t].get() : litFast_[t].get();
        shading_[4 + t] = q.pixelLighting && shadows ? litFlat_[t].get() : shading_[6 + t];
    }
    instancedShading_ = !q.pixelLighting ? litFastInstanced_.get() : shadows ? litInstanced_.get() : litInstancedUnshadowed_.get();
    lightVP_ = lightVP;
    shadowsOn_ = shadows;
    // Every lit program takes the frame's light: the mirrors draw with
    // others than the picture.
    const gl::Program* const allLit[] = {
        lit_[0].get(),     lit_[1].get(),     litUnshadowed_[0].get(),     litUnshadowed_[1].get(),
        litFast_[0].get(), litFast_[1].get(), litFlat_[0].get(),           litFlat_[1].get(),
        litFlatUnshadowed_[0].get(), litFlatUnshadowed_[1].get(), litInstanced_.get(),
        litInstancedUnshadowed_.get(), litFastInstanced_.get()};
    for (const gl::Program* p : allLit) {
        const gl::Program& lit = *p;
        lit.use();
        lit.set("uLightVP", lightVP);
        lit.set("uSunDir", sunDir);
        lit.set("uSunColor", sunColor_);
        lit.set("uSkyAmb", skyTop_ * ambient_ * 0.9f + vec3(0.08f));
        lit.set("uGroundAmb", ground_ * ambient_);
        lit.set("uFogColor", skyHorizon_);
        lit.set("uTex", 0);
        lit.set("uShadow", 1);
        lit.set("uShadowOn", shadows ? 1 : 0);
        lit.set("uShadowTaps", std::clamp(q.shadowTaps, 1, 3));
        lit.set("uShadowTexel", shadows ? 1.0f / float(shadowSize_) : 0.0f);
        if (p == litInstanced_.get() || p == litInstancedUnshadowed_.get() || p == litFastInstanced_.get()) {
            lit.set("uTint", vec4(1.0f));
            lit.set("uGlow", 0.0f);
        }
    }
    setView(viewProj, camPos, farPlane, sceneVeil);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    layerMask_ = cam->cullMask;
    drawScene(viewProj, camPos, farPlane, false, kEverything, q);
    layerMask_ = ~0u;

    mat4 rotOnly = view;
    rotOnly[3] = vec4(0, 0, 0, 1);
    drawSky(glm::inverse(proj * rotOnly), sunDir, sceneVeil);
    if (!shadows) drawBlobs(viewProj, sceneVeil);
    drawHalos(view, proj, sceneVeil);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (offscreen) {
        GLuint src = target_->fbo;
        // Multisampled pixels are resolved at their own size first: a resolve
        // cannot scale, nor write to a window of another format.
        if (q.msaa > 0) {
            resolve_->ensure(ww, wh, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_->fbo);
            glBlitFramebuffer(0, 0, ww, wh, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = resolve_->fbo;
        }
        if (ww == w && wh == h) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, ww, wh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            // Scaled by a textured draw: a scaling blit is far slower on
            // some drivers (software ones among them).
            GLuint tex = q.msaa > 0 ? resolve_->color : target_->color;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, w, h);
            glDisable(GL_BLEND);
            const gl::Program& up = veil == Veil{} ? *upscaleCopy_ : *upscale_;
            up.use();
            up.set("uTex", 0);
            if (&up == upscale_.get()) up.set("uVeil", veil.uniform());
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex);
            // At half size each pixel simply covers two by two: no blending
            // of neighbours, which costs more than the rest of the copy on
            // a software rasteriser.
            const bool doubled = std::abs(2 * ww - w) <= 1 && std::abs(2 * wh - h) <= 1;
            glBindSampler(0, doubled ? nearestSampler_ : 0);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glBindSampler(0, 0);
            ++stats_.drawCalls;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    drawInsets(*cam, w, h, veil, sunDir, q);
}

void WorldRenderer::setView(const mat4& viewProj, const vec3& camPos, float farPlane, const vec4& veil) {
    for (int i = 0; i < 9; ++i) {
        const gl::Program* p = i < 8 ? shading_[i] : instancedShading_;
        if (std::find(shading_, shading_ + std::min(i, 8), p) != shading_ + std::min(i, 8)) continue;  // set already
        const gl::Program& lit = *p;
        lit.use();
        lit.set("uViewProj", viewProj);
        lit.set("uFog", vec2(farPlane * fogStart_, farPlane * 0.97f));
        lit.set("uCamPos", camPos);
        lit.set("uVeil", veil);
    }
}

void WorldRenderer::drawInsets(const Camera& shown, int w, int h, const Veil& veil, const vec3& sunDir,
                               const QualityProfile& q) {
    RenderRegistry& reg = engine_.system<RenderRegistry>();
    const vec4 v = veil.uniform();
    bool any = false;
    // A mirror is a small picture of the street behind: lit per vertex, as
    // the lowest quality lights the world (a sixth of the frame otherwise).
    const gl::Program* picture[8];
    std::copy(std::begin(shading_), std::end(shading_), picture);
    const gl::Program* const pictureInstanced = instancedShading_;
    for (int i = 0; i < 8; ++i) shading_[i] = litFast_[i % 2].get();
    instancedShading_ = litFastInstanced_.get();
    for (Camera* c : reg.cameras()) {
        if (c->drawnWith != &shown) continue;
        const int iw = int(std::lround(c->rect.z * float(w))), ih = int(std::lround(c->rect.w * float(h)));
        if (iw < 8 || ih < 8) continue;
        const int x0 = int(std::lround(c->rect.x * float(w)));
        const int y0 = h - int(std::lround(c->rect.y * float(h))) - ih;  // GL counts from the bottom
        const int fw = std::max(0, int(std::lround(c->frameWidth)));
        any = true;
        glEnable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        if (fw > 0) {
            const vec3 fc = veil.over(rgb(c->frameColor));
            glScissor(x0 - fw, y0 - fw, iw + 2 * fw, ih + 2 * fw);
            glClearColor(fc.r, fc.g, fc.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glScissor(x0, y0, iw, ih);
        glViewport(x0, y0, iw, ih);
        const vec3 clearTo = veil.over(skyHorizon_);
        glClearColor(clearTo.r, clearTo.g, clearTo.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const Transform& ct = c->gameObject().transform();
        const float aspect = float(iw) / float(ih);
        const float farPlane = std::min(c->farPlane, c->drawDistance > 0.0f ? c->drawDistance : q.drawDistance);
        const mat4 view = viewOf(ct);
        mat4 proj = glm::perspective(c->verticalFov(aspect), aspect, c->nearPlane, farPlane);
        if (c->mirrored) proj = glm::scale(mat4(1.0f), vec3(-1.0f, 1.0f, 1.0f)) * proj;
        const mat4 viewProj = proj * view;
        setView(viewProj, ct.position(), farPlane, v);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Swapped left for right, every face turns its back: front faces wind the other way.
        glFrontFace(c->mirrored ? GL_CW : GL_CCW);
        layerMask_ = c->cullMask;
        drawScene(viewProj, ct.position(), farPlane, false, kEverything, q);
        mat4 rotOnly = view;
        rotOnly[3] = vec4(0, 0, 0, 1);
        drawSky(glm::inverse(proj * rotOnly), sunDir, v);
        if (!shadowsOn_) drawBlobs(viewProj, v);
        glFrontFace(GL_CCW);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
    layerMask_ = ~0u;
    std::copy(std::begin(picture), std::end(picture), shading_);
    instancedShading_ = pictureInstanced;
    if (!any) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
}

void WorldRenderer::drawScene(const mat4& viewProj, const vec3& camPos, float drawDistance, bool shadowPass,
                              int what, const QualityProfile& q) {
    Frustum fr(viewProj);
    // The program in use and the places of its per-draw uniforms.
    struct Use {
        const gl::Program* prog;
        GLint model, normal, tint, glow;
    };
    auto useOf = [&](const gl::Program* p) {
        return Use{p, p->loc("uModel"), shadowPass ? -1 : p->loc("uNormalMat"), shadowPass ? -1 : p->loc("uTint"),
                   shadowPass ? -1 : p->loc("uGlow")};
    };
    // Plain, textured; the same two for what no shadow reaches; the four
    // again for the static world.
    Use uses[8];
    for (int i = 0; i < 8; ++i) uses[i] = useOf(shadowPass ? depth_.get() : shading_[i]);
    const Use* cur = nullptr;
    // Whether shadows can fall on a box: the sun's map covers it. Outside
    // the map the lit program would find no shadow either.
    auto underMap = [&](const vec3& mn, const vec3& mx) {
        if (shadowPass || !shadowsOn_) return false;
        vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (int c = 0; c < 8; ++c) {
            const vec4 p = lightVP_ * vec4(c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z, 1.0f);
            lo = glm::min(lo, vec2(p));
            hi = glm::max(hi, vec2(p));
        }
        return hi.x > -1.0f && lo.x < 1.0f && hi.y > -1.0f && lo.y < 1.0f;
    };
    auto setModel = [&](const mat4& m) {
        glUniformMatrix4fv(cur->model, 1, GL_FALSE, &m[0][0]);
        if (!shadowPass) {
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
            glUniformMatrix3fv(cur->normal, 1, GL_FALSE, &nm[0][0]);
        }
    };
    // A software rasteriser starts drawing only once commands are flushed:
    // flushing every few thousand triangles lets its threads shade the
    // nearest while the rest are still transformed and sorted into tiles
    // here (a sixth of the frame at the highest level).
    int unflushed = 0;
    auto sent = [&](int triangles) {
        if (shadowPass || !software_) return;
        unflushed += triangles;
        if (unflushed < kSoftwareFlushTriangles) return;
        glFlush();
        unflushed = 0;
    };
    unsigned boundTex = ~0u;
    // Binds the texture and the program for it (textured or plain, with
    // shadows or without, a mover or the static world).
    auto bindTex = [&](unsigned t, bool shadowed, bool statics = false) {
        const Use* u = &uses[(!shadowPass && t != whiteTex_ ? 1 : 0) + (shadowed ? 0 : 2) + (statics ? 4 : 0)];
        if (u != cur) {
            u->prog->use();
            cur = u;
        }
        if (shadowPass || t == boundTex) return;
        glBindTexture(GL_TEXTURE_2D, t);
        boundTex = t;
    };

    // Movers first: the coach and the people near the camera hide the
    // street behind them before it is shaded.
    RenderRegistry& reg = engine_.system<RenderRegistry>();
    if (!shadowPass) halos_.clear();
    for (MeshRenderer* r : reg.movers()) {
        if (!(what & kMovers)) break;
        if (!r->mesh || r->mesh->indices.empty()) continue;
        if (shadowPass && !r->castShadows) continue;
        if (!shadowPass && !(layerMask_ & (1u << (r->layer & 31u)))) continue;
        mat4 m = r->gameObject().transform().localToWorld();
        vec3 mn, mx;
        worldBounds(m, r->mesh->boundsMin, r->mesh->boundsMax, mn, mx);
        if ((!shadowPass && distanceToBox(camPos, mn, mx) > drawDistance) || !fr.visible(mn, mx)) {
            if (!shadowPass) ++stats_.moversCulled;
            continue;
        }
        GpuMesh* g = gpuMesh(r->mesh, r->material.flatShaded);
        bindTex(shadowPass ? whiteTex_ : texture(r->material.texture), shadowPass || underMap(mn, mx));
        setModel(m);
        if (!shadowPass) {
            const Material& mat = r->material;
            glUniform4f(cur->tint, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
            glUniform1f(cur->glow, mat.emissive);
            ++stats_.moversDrawn;
            stats_.triangles += g->count / 3;
            vec3 ext = mx - mn;
            float size = std::max({ext.x, ext.y, ext.z});
            // Lamps (fully glowing and small) get a halo of their own colour.
            if (mat.emissive >= 0.95f && size < 2.5f)
                halos_.push_back({(mn + mx) * 0.5f, size * 1.4f + 0.25f, rgb(mat.color) * g->meanColor});
        }
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GLenum(g->indexType()), nullptr);
        ++stats_.drawCalls;
        sent(g->count / 3);
    }

    if (what & kMovers) {
        drawInstanced(viewProj, camPos, drawDistance, shadowPass);
        cur = nullptr;
        boundTex = ~0u;
    }

    if (!(what & kStatics)) {
        glBindVertexArray(0);
        return;
    }
    // Static areas, already in world space: every program goes plain.
    for (int i = shadowPass ? 7 : 4; i < 8; ++i) {
        cur = &uses[i];
        cur->prog->use();
        setModel(mat4(1.0f));
        if (!shadowPass) {
            glUniform4f(cur->tint, 1, 1, 1, 1);
            glUniform1f(cur->glow, 0);
        }
    }
    // A batch of short positions is placed by its own transform: each
    // program's uModel as last set for a batch (null: identity).
    std::pair<const gl::Program*, const GpuMesh*> placed[4] = {};
    auto place = [&](const GpuMesh& mesh) {
        const GpuMesh* want = mesh.shortPositions ? &mesh : nullptr;
        for (auto& [prog, at] : placed) {
            if (prog && prog != cur->prog) continue;
            if (!prog || at != want) glUniformMatrix4fv(cur->model, 1, GL_FALSE, &mesh.unpack[0][0]);
            prog = cur->prog;
            at = want;
            return;
        }
    };
    // Nearest first: what stands behind fails the depth test before it is
    // shaded. The huge pieces come last.
    drawOrder_.clear();
    for (auto& [key, cell] : statics_->areas()) {
        if (!shadowPass) ++stats_.cellsTotal;
        float d = distanceToBox(camPos, cell->bmin, cell->bmax);
        if (!shadowPass && d > drawDistance) continue;
        if (!fr.visible(cell->bmin, cell->bmax)) continue;
        drawOrder_.emplace_back(key == StaticAreas::kHuge ? std::numeric_limits<float>::max() : d, cell.get());
    }
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [d, cell] : drawOrder_) {
        if (!shadowPass) ++stats_.cellsDrawn;
        // The huge pieces (the ground) lie under every shadow, however far.
        const bool huge = d == std::numeric_limits<float>::max();
        const bool cellUnderMap = shadowPass || ((huge || d <= kShadowedWithin) && underMap(cell->bmin, cell->bmax));
        for (auto& b : cell->batches) {
            if (shadowPass && !b->castShadows) continue;
            // Twins switch by the whole area's distance, so exactly one shows.
            if (b->range != MeshRenderer::Range::Any &&
                (d > MeshRenderer::kCoarseBeyond) != (b->range == MeshRenderer::Range::Far))
                continue;
            if (b->detail != MeshRenderer::Detail::None &&
                distanceToBox(camPos, b->bmin, b->bmax) >
                    (b->detail == MeshRenderer::Detail::Small ? q.detailDistance : q.propDistance))
                continue;
            glBindVertexArray(b->mesh->vao);
            auto draw = [&](GLsizei first, GLsizei count, bool shadowed) {
                if (count <= 0) return;
                bindTex(b->texture, shadowed, true);
                place(*b->mesh);
                glDrawElements(GL_TRIANGLES, count, GLenum(b->mesh->indexType()),
                               reinterpret_cast<const void*>(std::uintptr_t(b->first + first) * b->mesh->indexBytes()));
                ++stats_.drawCalls;
                sent(count / 3);
                if (!shadowPass) stats_.triangles += count / 3;
            };
            // Under the sun's map the two parts take their own programs;
            // elsewhere no shadow falls on either.
            if (shadowPass || !cellUnderMap) {
                draw(0, b->count, shadowPass);
            } else {
                draw(0, b->away, false);
                draw(b->away, b->count - b->away, true);
            }
        }
    }
    glBindVertexArray(0);
}

unsigned WorldRenderer::instancedVao(GpuMesh* mesh) {
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ibo);
    gpuVertexLayout(mesh->uv);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    constexpr GLsizei stride = sizeof(InstanceData);
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(GLuint(5 + c));
        glVertexAttribPointer(GLuint(5 + c), 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(std::uintptr_t(c * 16)));
        glVertexAttribDivisor(GLuint(5 + c), 1);
    }
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InstanceData, paint)));
    glVertexAttribDivisor(9, 1);
    glBindVertexArray(0);
    return vao;
}

void WorldRenderer::drawInstanced(const mat4& viewProj, const vec3& camPos, float drawDistance, bool shadowPass) {
    RenderRegistry& reg = engine_.system<RenderRegistry>();
    // Forget the arrays of renderers that went.
    for (auto it = instancedArrays_.begin(); it != instancedArrays_.end();) {
        if (std::find(reg.instanced().begin(), reg.instanced().end(), it->first) == reg.instanced().end()) {
            for (unsigned v : {it->second.nearVao, it->second.farVao})
                if (v) glDeleteVertexArrays(1, &v);
            it = instancedArrays_.erase(it);
        } else {
            ++it;
        }
    }
    if (reg.instanced().empty()) return;
    const Frustum fr(viewProj);
    const gl::Program& prog = shadowPass ? *depthInstanced_ : *instancedShading_;
    prog.use();
    const GLint glowAt = shadowPass ? -1 : prog.loc("uGlow");
    if (!shadowPass) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, whiteTex_);
    }
    for (InstancedRenderer* r : reg.instanced()) {
        if (!r->mesh || r->mesh->indices.empty() || r->instances.empty()) continue;
        if (shadowPass && !r->castShadows) continue;
        InstancedArrays& a = instancedArrays_[r];
        GpuMesh* nearMesh = gpuMesh(r->mesh, true);
        GpuMesh* farMesh = r->farMesh ? gpuMesh(r->farMesh, true) : nullptr;
        if (a.near != nearMesh) {
            if (a.nearVao) glDeleteVertexArrays(1, &a.nearVao);
            a.near = nearMesh;
            a.nearVao = instancedVao(nearMesh);
        }
        if (a.far != farMesh) {
            if (a.farVao) glDeleteVertexArrays(1, &a.farVao);
            a.far = farMesh;
            a.farVao = farMesh ? instancedVao(farMesh) : 0;
        }
        // A copy's reach: the mesh's bounds about its origin.
        const float radius = std::max(glm::length(r->mesh->boundsMin), glm::length(r->mesh->boundsMax));
        const float reach = std::min(r->drawDistance, drawDistance);
        nearCopies_.clear();
        farCopies_.clear();
        for (const Instance& in : r->instances) {
            const vec3 c(in.model[3]);
            const float d = glm::distance(c, camPos);
            if ((!shadowPass && d - radius > reach) || !fr.visible(c - vec3(radius), c + vec3(radius))) {
                if (!shadowPass) ++stats_.instancesCulled;
                continue;
            }
            InstanceData data;
            std::memcpy(data.model, &in.model[0][0], sizeof data.model);
            data.paint[0] = in.tint.r;
            data.paint[1] = in.tint.g;
            data.paint[2] = in.tint.b;
            data.paint[3] = std::max(in.glow, r->glow);
            const bool far = farMesh && !shadowPass && d > r->farFrom;
            (far ? farCopies_ : nearCopies_).push_back(data);
            if (!shadowPass && r->halos && data.paint[3] >= 0.95f) {
                const vec3 ext = r->mesh->boundsMax - r->mesh->boundsMin;
                const float size = std::max({ext.x, ext.y, ext.z});
                halos_.push_back({c, size * 1.4f + 0.25f, vec3(in.tint.r, in.tint.g, in.tint.b) * nearMesh->meanColor});
            }
        }
        if (glowAt >= 0) glUniform1f(glowAt, 0.0f);
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<InstanceData>& copies = pass == 0 ? nearCopies_ : farCopies_;
            GpuMesh* m = pass == 0 ? nearMesh : farMesh;
            if (copies.empty() || !m) continue;
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(copies.size() * sizeof(InstanceData)), copies.data(), GL_STREAM_DRAW);
            glBindVertexArray(pass == 0 ? a.nearVao : a.farVao);
            glDrawElementsInstanced(GL_TRIANGLES, m->count, GLenum(m->indexType()), nullptr, GLsizei(copies.size()));
            ++stats_.drawCalls;
            if (!shadowPass) {
                stats_.instancesDrawn += int(copies.size());
                stats_.triangles += m->count / 3 * int(copies.size());
            }
        }
    }
    glBindVertexArray(0);
}

namespace {
// A depth texture for a shadow map and the framebuffer drawing into it.
void makeShadowMap(unsigned& tex, unsigned& fbo, int size) {
    if (tex) glDeleteTextures(1, &tex);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // OpenGL ES takes a 24-bit depth texture only as unsigned integers.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

// How far the point the camera looks at may wander from the centre of the
// static world's map before that map is drawn again; the map reaches this
// much further, so the ground round the view stays covered meanwhile.
constexpr float kShadowSlack = 10.0f;
}  // namespace

void WorldRenderer::renderShadowMap(const QualityProfile& q, const vec3& focus, float reach, const vec3& sunDir,
                                    mat4& lightVP) {
    if (shadowSize_ != q.shadowMapSize) {
        shadowSize_ = q.shadowMapSize;
        makeShadowMap(shadowTex_, shadowFbo_, shadowSize_);
        if (staticShadowTex_) makeShadowMap(staticShadowTex_, staticShadowFbo_, shadowSize_);
        staticShadow_.valid = false;
    }
    // A scene without static scenery that casts shadows (the garage) needs
    // no map of its own for it: made when there first is some.
    const bool statics = std::any_of(statics_->areas().begin(), statics_->areas().end(), [](const auto& a) {
        return std::any_of(a.second->batches.begin(), a.second->batches.end(),
                           [](const auto& b) { return b->castShadows; });
    });
    if (statics && !staticShadowTex_) {
        makeShadowMap(staticShadowTex_, staticShadowFbo_, shadowSize_);
        staticShadow_.valid = false;
    }
    glDisable(GL_SCISSOR_TEST);  // it would clip the copy below as well as the draws
    auto beginDepth = [&](unsigned fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);  // back faces into the map: less acne on lit faces
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        depth_->use();
    };

    // The city stands still: its shadows are drawn again only when the view
    // has moved off the ground the map was made for (or the sun or the city
    // changed). Each frame starts from a copy and adds what moves.
    const vec2 off = vec2(focus.x - staticShadow_.centre.x, focus.z - staticShadow_.centre.z);
    // The map covers a square around the point the camera looks at;
    // larger maps cover more ground at the same sharpness. A scene that
    // shows a small stage (the garage) asks for just that ground, sharp.
    const float radius = reach > 0.0f ? reach : 40.0f + float(shadowSize_) / 1024.0f * 10.0f + kShadowSlack;
    StaticShadow& st = staticShadow_;
    if (!st.valid || st.sunDir != sunDir || st.statics != statics_->version() || st.radius != radius ||
        glm::length(off) > kShadowSlack) {
        st.valid = true;
        st.centre = focus;
        st.sunDir = sunDir;
        st.radius = radius;
        st.statics = statics_->version();
        vec3 up = std::abs(sunDir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
        mat4 lightView = glm::lookAt(focus - sunDir * 200.0f, focus, up);
        // Snap to whole texels so shadows do not crawl from one map to the next.
        vec4 fc = lightView * vec4(focus, 1.0f);
        float texel = 2.0f * radius / float(shadowSize_);
        vec2 snap = vec2(std::round(fc.x / texel), std::round(fc.y / texel)) * texel - vec2(fc);
        lightView = glm::translate(mat4(1.0f), vec3(snap, 0.0f)) * lightView;
        st.lightVP = glm::ortho(-radius, radius, -radius, radius, 1.0f, 450.0f) * lightView;
        if (statics) {
            beginDepth(staticShadowFbo_);
            glClear(GL_DEPTH_BUFFER_BIT);
            depth_->set("uViewProj", st.lightVP);
            drawScene(st.lightVP, st.centre, 1e9f, true, kStatics, q);
            ++staticShadowRenders_;
        }
    }
    lightVP = st.lightVP;

    if (statics) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    beginDepth(shadowFbo_);
    if (!statics) glClear(GL_DEPTH_BUFFER_BIT);
    depth_->set("uViewProj", lightVP);
    depthInstanced_->use();
    depthInstanced_->set("uViewProj", lightVP);
    depth_->use();
    drawScene(lightVP, focus, 1e9f, true, kMovers, q);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WorldRenderer::drawSky(const mat4& invViewRot, const vec3& sunDir, const vec4& veil) {
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_->use();
    sky_->set("uInvViewProj", invViewRot);
    sky_->set("uTop", skyTop_);
    sky_->set("uHorizon", skyHorizon_);
    sky_->set("uGround", ground_ * 0.8f);
    sky_->set("uSunDir", sunDir);
    sky_->set("uSunColor", sunColor_);
    sky_->set("uVeil", veil);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void WorldRenderer::drawBlobs(const mat4& viewProj, const vec4& veil) {
    RenderRegistry& reg = engine_.system<RenderRegistry>();
    if (reg.blobs().empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    blob_->use();
    blob_->set("uViewProj", viewProj);
    blob_->set("uVeil", veil);
    glBindVertexArray(quadVao_);
    for (BlobShadow* b : reg.blobs()) {
        const Transform& t = b->gameObject().transform();
        vec3 p = t.position();
        vec3 f = t.forward();
        float yaw = std::atan2(-f.x, -f.z);
        mat4 m = glm::translate(mat4(1.0f), vec3(p.x, p.y + b->groundY + 0.03f, p.z)) *
                 glm::rotate(mat4(1.0f), yaw, vec3(0, 1, 0)) * glm::scale(mat4(1.0f), vec3(b->size.x, 1, b->size.y));
        blob_->set("uModel", m);
        blob_->set("uStrength", b->strength);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void WorldRenderer::drawHalos(const mat4& view, const mat4& proj, const vec4& veil) {
    if (halos_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    halo_->use();
    halo_->set("uProj", proj);
    halo_->set("uAlpha", 0.75f);
    halo_->set("uVeil", veil);
    glBindVertexArray(quadVao_);
    const bool veiled = veil != vec4(0.0f);
    for (int pass = 0; pass < (veiled ? 2 : 1); ++pass) {
        halo_->set("uCeiling", pass);
        if (pass == 1) glBlendEquation(GL_MIN);
        for (const Halo& h : halos_) {
            vec3 cv = vec3(view * vec4(h.center, 1.0f));
            if (cv.z > -0.2f) continue;
            halo_->set("uCenterView", cv);
            halo_->set("uRadius", h.radius);
            halo_->set("uColor", h.color);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++stats_.drawCalls;
        }
    }
    glBlendEquation(GL_FUNC_ADD);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

}  // namespace eng
