/*
 * Packs mesh vertices into compact layouts and uploads them to GL buffers. drawnTriangle settles a
 * triangle's positions and normals, gpuVertex packs each corner, and GpuMesh::upload writes the
 * result in full, without texture coordinates, or with positions as 16-bit grid steps.
 * gpuVertexLayout must describe exactly the bytes upload wrote, so the two change together. upload
 * leaves its choices in uv, shortPositions, shortIndices and unpack, which a draw has to follow.
 */
#include "engine/backend/GpuMesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>

#include "engine/backend/GlUtil.h"

namespace eng {

namespace {

// Clamping first keeps an overbright value from wrapping round: 1.2 gives 255, and 0.5 gives 128.
std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// One component of a unit normal in 10 bits, signed (-511..511).
std::uint32_t tenBits(float v) {
    const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f);
    // The mask keeps the low ten bits of the two's complement, so -1 becomes -511, then 0x201.
    // Without it the sign bits would overwrite the neighbouring components in gpuVertex.
    return std::uint32_t(q) & 0x3ffu;
}

}  // namespace

namespace {
// The static batches' vertex: see gpuVertexLayout.
struct ShortVertex {
    // Three shorts, the glow and a pad byte fill 8 bytes, which puts n on a 4-byte boundary. uv
    // stays last so that it can be cut off the end.
    std::uint16_t p[3];
    std::uint8_t glow, pad;
    std::uint32_t n;
    std::uint8_t c[4];
    std::uint16_t uv[2];
};
static_assert(sizeof(ShortVertex) == 20 && offsetof(ShortVertex, uv) == 16);

// Where a vertex format holds each attribute, in bytes.
struct Attribs {
    GLenum position;  // the type of its three position components
    GLsizei stride;
    std::size_t p, n, uv, c, glow;
};

void bindAttribs(const Attribs& a, bool uv) {
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into
    // it, so the vertex array and the buffer must be bound before this call.
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    // Not normalized: 16-bit steps reach the shader as 0 to 65535, the range unpack scales to
    // metres.
    glVertexAttribPointer(0, 3, a.position, GL_FALSE, a.stride, at(a.p));
    glEnableVertexAttribArray(1);
    // This packed type requires a size of 4; the top two bits, the fourth component, are left zero
    // by gpuVertex.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, a.stride, at(a.n));
    if (uv) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_HALF_FLOAT, GL_FALSE, a.stride, at(a.uv));
    } else {
        // An earlier upload to the same vertex array may have enabled it.
        glDisableVertexAttribArray(2);
    }
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, a.stride, at(a.c));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_TRUE, a.stride, at(a.glow));
}
}  // namespace

void gpuVertexLayout(bool uv, bool shortPositions) {
    if (shortPositions) {
        // Without uv the vertex simply ends before them.
        const GLsizei stride = uv ? GLsizei(sizeof(ShortVertex)) : GLsizei(offsetof(ShortVertex, uv));
        bindAttribs({GL_UNSIGNED_SHORT, stride, offsetof(ShortVertex, p), offsetof(ShortVertex, n),
                     offsetof(ShortVertex, uv), offsetof(ShortVertex, c), offsetof(ShortVertex, glow)},
                    uv);
        return;
    }
    // Without uv, what follows the texture coordinates moves up by their size.
    constexpr GLsizei full = sizeof(GpuVertex), cut = sizeof(GpuVertex::uv);
    // The colour moves from byte 20 to 16 and the glow from 24 to 20, in a stride of 24.
    const std::size_t after = uv ? 0 : std::size_t(cut);
    bindAttribs({GL_FLOAT, uv ? full : full - cut, offsetof(GpuVertex, p), offsetof(GpuVertex, n),
                 offsetof(GpuVertex, uv), offsetof(GpuVertex, c) - after, offsetof(GpuVertex, glow) - after},
                uv);
}

// Takes only the texture coordinates and colour from v; p and n are the already transformed ones.
GpuVertex gpuVertex(const Vertex& v, vec3 p, vec3 n, Color tint, float glow) {
    GpuVertex g{};
    g.p[0] = p.x, g.p[1] = p.y, g.p[2] = p.z;
    g.n = tenBits(n.x) | (tenBits(n.y) << 10) | (tenBits(n.z) << 20);
    g.uv[0] = glm::packHalf1x16(v.uv.x);
    g.uv[1] = glm::packHalf1x16(v.uv.y);
    g.c[0] = toByte(v.color.r * tint.r);
    g.c[1] = toByte(v.color.g * tint.g);
    g.c[2] = toByte(v.color.b * tint.b);
    g.c[3] = toByte(v.color.a * tint.a);
    g.glow[0] = toByte(glow);
    return g;
}

bool drawnTriangle(const Mesh& m, std::uint32_t t, const mat4& world, const glm::mat3& nm, bool flat, vec3 p[3],
                   vec3 n[3]) {
    for (int k = 0; k < 3; ++k) {
        const Vertex& v = m.vertices[m.indices[t + std::uint32_t(k)]];
        p[k] = vec3(world * vec4(v.position, 1.0f));
        n[k] = glm::normalize(nm * v.normal);
    }
    vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
    const float area2 = glm::length(face);
    // face is still unnormalized, its length twice the area. A triangle with next to no area has
    // no usable direction, so it keeps its vertex normals.
    if (!flat || area2 <= 1e-12f) return false;
    face /= area2;
    if (glm::dot(face, n[0] + n[1] + n[2]) < 0.0f) face = -face;  // a mirroring transform
    // A cosine of 0.9999 is about 0.8 degrees. Corners this close to the face normal keep their
    // own, so appendTriangles can share them by source index.
    if (glm::dot(n[0], face) >= 0.9999f && glm::dot(n[1], face) >= 0.9999f && glm::dot(n[2], face) >= 0.9999f)
        return false;
    n[0] = n[1] = n[2] = face;
    return true;
}

namespace {

// The grid's origin below the positions and whether they all lie within
// 16 bits of steps from it.
bool gridFor(const std::vector<GpuVertex>& v, vec3& origin) {
    if (v.empty()) return false;
    vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const GpuVertex& g : v) {
        lo = glm::min(lo, vec3(g.p[0], g.p[1], g.p[2]));
        hi = glm::max(hi, vec3(g.p[0], g.p[1], g.p[2]));
    }
    // Snapping down to a whole step keeps every batch on one world grid: 10.001 m is step 5120.5,
    // so the origin is 10 m. The extent may reach 65535 steps, just under 128 m, on each axis.
    origin = glm::floor(lo / GpuMesh::kGridStep) * GpuMesh::kGridStep;
    const vec3 steps = glm::round((hi - origin) / GpuMesh::kGridStep);
    return steps.x <= 65535.0f && steps.y <= 65535.0f && steps.z <= 65535.0f;
}

// Needs an origin for which gridFor returned true, or the steps would not fit 16 bits. A position
// 0.25 m from the origin is stored as 128.
std::vector<std::uint8_t> shortVertices(const std::vector<GpuVertex>& v, vec3 origin, bool uv) {
    const std::size_t size = uv ? sizeof(ShortVertex) : offsetof(ShortVertex, uv);
    std::vector<std::uint8_t> out(v.size() * size);
    std::uint8_t* at = out.data();
    for (const GpuVertex& g : v) {
        ShortVertex s{};
        for (int k = 0; k < 3; ++k)
            s.p[k] = std::uint16_t(std::lround((g.p[k] - origin[k]) / GpuMesh::kGridStep));
        s.glow = g.glow[0];
        s.n = g.n;
        std::memcpy(s.c, g.c, sizeof s.c);
        std::memcpy(s.uv, g.uv, sizeof s.uv);
        std::memcpy(at, &s, size);
        at += size;
    }
    return out;
}

}  // namespace

void GpuMesh::upload(const std::vector<GpuVertex>& v, const std::vector<std::uint32_t>& idx, bool withUv,
                     bool wantShort) {
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
    // The index buffer's binding and the attributes are recorded in the bound vertex array, so it
    // is bound before either is set.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    uv = withUv;
    vec3 origin(0.0f);
    shortPositions = wantShort && gridFor(v, origin);
    // Scales first, then moves: 128 steps become 0.25 m, added to the origin.
    unpack = shortPositions ? glm::scale(glm::translate(mat4(1.0f), origin), vec3(kGridStep)) : mat4(1.0f);
    if (shortPositions) {
        const std::vector<std::uint8_t> packed = shortVertices(v, origin, uv);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size()), packed.data(), GL_STATIC_DRAW);
    } else if (uv) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(GpuVertex)), v.data(), GL_STATIC_DRAW);
    } else {
        // Copies the 16 bytes before the texture coordinates and the 8 after them.
        constexpr std::size_t head = offsetof(GpuVertex, uv), tail = sizeof(GpuVertex) - offsetof(GpuVertex, c);
        std::vector<std::uint8_t> packed(v.size() * (head + tail));
        std::uint8_t* out = packed.data();
        for (const GpuVertex& g : v) {
            const auto* in = reinterpret_cast<const std::uint8_t*>(&g);
            std::memcpy(out, in, head);
            std::memcpy(out + head, in + offsetof(GpuVertex, c), tail);
            out += head + tail;
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size()), packed.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // 65536 vertices still fit, as the highest index is then 65535.
    shortIndices = v.size() <= 0x10000;
    if (shortIndices) {
        const std::vector<std::uint16_t> narrow(idx.begin(), idx.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * sizeof(std::uint16_t)), narrow.data(),
                     GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    gpuVertexLayout(uv, shortPositions);
    // Unbound so that a later index buffer binding does not end up in this mesh.
    glBindVertexArray(0);
    count = int(idx.size());
}

unsigned GpuMesh::indexType() const { return shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }

GpuMesh::~GpuMesh() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

}  // namespace eng
