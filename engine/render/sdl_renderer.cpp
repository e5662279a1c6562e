// SDL2 backend: window and offscreen.
//
// Sections: state · opening · frame and window mapping · textures (files, SVG variants, pixels,
// targets) · drawing · CPU passes for renderers without custom blending · targets and read-back
// · text.

#include "engine/render/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "engine/render/image_header.h"
#include "engine/render/texture_table.h"
#include "file_bytes.h"

namespace aha::render {

// ---- state ----------------------------------------------------------------------------------

namespace {

constexpr int kMaxTargetSide = 8192;
constexpr int kMaxVectorSide = 4096;
constexpr SDL_Rect kNothing{0, 0, 0, 0};

// A draw into the screen or one of its layers, as far as a later frame needs to know it.
struct ShownDraw {
    uint64_t Key;    // the whole draw
    uint64_t Shape;  // the same without its vertices (triangles only; 0 otherwise)
    SDL_Rect Bounds;
    size_t FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
    // Triangles textured with a render target: the key without the target's content, which is
    // kept apart, so a frame can redraw only where the target changed.
    TextureId Source{};
    uint64_t Unsourced = 0, SourceContent = 0;
    uint64_t Style = 0;   // triangles: the key without indices and vertices
    bool Erases = false;  // triangles that cut away (whose pixels follow their exact corners)
};
struct ShownFrame {
    std::vector<ShownDraw> Draws;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;
    void Clear() {
        Draws.clear();
        Vertices.clear();
        Indices.clear();
    }
};

struct Variant {
    TextureId Texture{};
    long LastUse = 0;
};

struct RasterJob;

struct Entry {
    SDL_Texture* Texture = nullptr;
    PixelSize Size{};
    bool Target = false;
    // SVG images keep their document to rasterise it again at each size they are drawn at. The
    // raster at the document's own size is made only once something uses it (no Texture until
    // then); Unreadable when that raster failed, and the placeholder stands in for it.
    bool Vector = false;
    std::string Path{};
    std::string Document{};
    std::map<std::pair<int, int>, Variant> Variants{};
    // Render targets: the pixels drawn since the last clear (empty: all transparent). The CPU
    // passes touch only this much of a layer, not the whole target.
    SDL_Rect Drawn{0, 0, 0, 0};
    // What the texture holds, as a key: unique for a picture, and for a render target folded
    // from its last clear and every draw into it since, so redrawing the same content gives the
    // same key. Kept as draws are recorded, ahead of their execution, as is Recorded, the bounds
    // of those draws.
    uint64_t Content = 0;
    SDL_Rect Recorded{0, 0, 0, 0};
    // Render targets: the draws since the last clear (Drawing) and those before it, up to the
    // content BeforeContent (Before), so a frame drawing from the target can tell where it
    // differs from what the last frame drew from it (a mask a stroke is added to).
    // A target drawn into many times without a clear stops recording (Known false) until the next.
    ShownFrame Drawing{};
    ShownFrame Before{};
    uint64_t BeforeContent = 0;
    bool DrawingKnown = true, BeforeKnown = false;
    // Offscreen, a render target's texture is made when first drawn and holds only the part of
    // the target drawn so far (Window; everything else is transparent), so a layer with a hand
    // in it costs the hand's pixels, not the screen's. Windowed is false when it holds it all.
    bool Windowed = false;
    SDL_Rect Window{0, 0, 0, 0};
    // In a window, the Content its texture's pixels show (0: none known): draws that would give
    // the same content again are not run (see RunInWindow).
    uint64_t Held = 0;
    bool Unreadable = false;
    // SVG images: rasters Foresee started, by the size they are made at (the document's own
    // included), until a draw at that size takes one.
    std::map<std::pair<int, int>, std::shared_ptr<RasterJob>> Ahead{};
    // Pictures drawn onto the offscreen output: their pixels, read back once (ARGB8888, from the
    // texture TexelsOf), for BlendTexturedTriangle.
    std::vector<Uint32> Texels{};
    SDL_Texture* TexelsOf = nullptr;
};

// FNV-1a over bytes, folded into `h`.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}
template <typename T>
uint64_t Mix(uint64_t h, const T& value) {
    return Mix(h, &value, sizeof value);
}
constexpr uint64_t kMixSeed = 14695981039346656037ull;

SDL_Color ToSdl(aha::Color c) {
    Rgba8 v = Rgba8::From(c);
    return {v.r, v.g, v.b, v.a};
}

void SetSmooth(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

// The offscreen output's pixels, zeroed. The first frame writes all 8 MiB of them, and in 4 KiB
// pages that is two thousand page faults, a good part of start-up: where the system has huge
// pages they are asked for. Empty when that cannot be had (SDL then allocates the surface).
struct OutputPixels {
    void* Data = nullptr;
    size_t Bytes = 0;

    static OutputPixels Allocate(size_t bytes) {
        OutputPixels out;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr size_t kHuge = size_t{2} << 20;
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        // Mapped a huge page larger, so that a huge-page-aligned run of it can be kept.
        void* mapped = mmap(nullptr, rounded + kHuge, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return out;
        auto* base = static_cast<unsigned char*>(mapped);
        const auto at = reinterpret_cast<uintptr_t>(base);
        unsigned char* aligned = base + ((kHuge - at % kHuge) % kHuge);
        if (aligned > base) munmap(base, static_cast<size_t>(aligned - base));
        unsigned char* end = aligned + rounded;
        if (base + rounded + kHuge > end)
            munmap(end, static_cast<size_t>(base + rounded + kHuge - end));
        madvise(aligned, rounded, MADV_HUGEPAGE);
        out.Data = aligned;
        out.Bytes = rounded;
#else
        (void)bytes;
#endif
        return out;
    }
    void Free() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (Data) munmap(Data, Bytes);
#endif
        Data = nullptr;
        Bytes = 0;
    }
};

// SDL_image's raster of an SVG document at `size`, or at its own size when `size` is empty;
// nullptr when it cannot make one.
SDL_Surface* RasteriseDocument(const std::string& document, PixelSize size = {}) {
    if (document.empty()) return nullptr;
    SDL_RWops* mem = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
    SDL_Surface* surface =
        size.Empty() ? IMG_LoadSVG_RW(mem) : IMG_LoadSizedSVG_RW(mem, size.Width, size.Height);
    SDL_RWclose(mem);
    return surface;
}

// The texture of a decoded image (which it frees), and its size; nullptr, with the error that
// says the placeholder is shown instead, when there is no image or it cannot be uploaded.
SDL_Texture* UploadImage(SDL_Renderer* native, SDL_Surface* surface, const std::string& path,
                         PixelSize& size) {
    if (!surface) {
        const char* why = IMG_GetError();
        log::Error("render: cannot load image '" + path +
                   "': " + (why && *why ? why : "unreadable") + "; the placeholder is shown");
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(native, surface);
    size = {surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) {
        log::Error("render: cannot upload image '" + path + "': " + SDL_GetError() +
                   "; the placeholder is shown");
        return nullptr;
    }
    SetSmooth(texture);
    return texture;
}

// The size an SVG of document size `document` is rasterised at when drawn at `drawn` pixels.
// SDL_image keeps the drawing's aspect, fitting it inside the size asked for: asking for the
// larger of the two scales keeps a stretched drawing sharp along its longer side.
PixelSize VectorRasterSize(PixelSize document, PixelSize drawn) {
    float scale = std::max(float(drawn.Width) / float(document.Width),
                           float(drawn.Height) / float(document.Height));
    auto side = [scale](int intrinsic) {
        return std::clamp(int(std::lround(float(intrinsic) * scale)), 1, kMaxVectorSide);
    };
    return {side(document.Width), side(document.Height)};
}

// Rasters ahead of their first draw, made on a worker thread where there are threads (the
// browser build has none: there every raster is made when drawn). SDL_image reads the document
// and fills a new surface, which any thread may do; textures are made on the main thread only.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kRastersAhead = true;
#else
constexpr bool kRastersAhead = false;
#endif

struct RasterJob {
    std::string Document;
    PixelSize Size;  // empty: the document's own size
    long Frame = 0;  // the frame it was asked for in
    // Written by whichever thread runs it, before Done; read once Done.
    SDL_Surface* Surface = nullptr;
    std::string Error;
    std::atomic<bool> Done{false};

    RasterJob(std::string document, PixelSize size, long frame)
        : Document(std::move(document)), Size(size), Frame(frame) {}
    RasterJob(const RasterJob&) = delete;
    RasterJob& operator=(const RasterJob&) = delete;
    ~RasterJob() {
        if (Surface) SDL_FreeSurface(Surface);
    }
    void Run() {
        Surface = RasteriseDocument(Document, Size);
        if (!Surface) {
            const char* why = IMG_GetError();  // SDL keeps its error per thread
            Error = why ? why : "";
        }
        Done.store(true, std::memory_order_release);
    }
};

// One thread running the rasters asked for, in order; a job nobody holds any more is skipped.
class RasterWorker {
public:
    RasterWorker() = default;
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;
    ~RasterWorker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Start(std::shared_ptr<RasterJob> job) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(job));
        }
        // SDL frees the memory a thread's error message is kept in only for its own threads.
        if (!thread.joinable())
            thread = std::thread([this] {
                Work();
                SDL_TLSCleanup();
            });
        wake.notify_all();
    }

    // Returns once `job` is done. Jobs run in the order asked for, which is the order their
    // pictures are drawn in; the thread that makes a raster does not depend on timing.
    void Finish(const RasterJob& job) {
        if (job.Done.load(std::memory_order_acquire)) return;
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return job.Done.load(std::memory_order_acquire); });
    }

private:
    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            std::shared_ptr<RasterJob> job = std::move(queue.front());
            queue.pop_front();
            if (job.use_count() == 1) continue;  // its picture is gone
            lock.unlock();
            job->Run();
            lock.lock();
            done.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::deque<std::shared_ptr<RasterJob>> queue;
    bool stopping = false;
    std::thread thread;
};

// The pixels the triangles can touch, one pixel of margin around their vertices; the whole of
// `size` when a position is not finite. Clipped to `size`.
SDL_Rect TriangleBounds(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                        PixelSize size) {
    SDL_Rect full{0, 0, size.Width, size.Height};
    if (indices.empty()) return {0, 0, 0, 0};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i : indices) {
        const SDL_FPoint p = vertices[static_cast<size_t>(i)].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return full;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, float(hi))); };
    int left = clampTo(std::floor(x0) - 1, size.Width),
        top = clampTo(std::floor(y0) - 1, size.Height);
    int right = clampTo(std::ceil(x1) + 2, size.Width),
        bottom = clampTo(std::ceil(y1) + 2, size.Height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Where `area` of a texture of `texture` pixels lands when `indices` map it onto the target, for
// triangles that share one affine map from texture to target (a quad, rotated or not); the whole
// of `size` otherwise. One texel and two pixels of margin for filtering and rounding.
SDL_Rect MappedBounds(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                      PixelSize texture, const SDL_Rect& area, PixelSize size) {
    SDL_Rect full{0, 0, size.Width, size.Height};
    if (indices.size() < 3 || texture.Empty()) return full;
    if (area.w <= 0 || area.h <= 0) return {0, 0, 0, 0};
    auto at = [&](size_t k) { return vertices[static_cast<size_t>(indices[k])]; };
    const SDL_Vertex v0 = at(0), v1 = at(1), v2 = at(2);
    float du1 = v1.tex_coord.x - v0.tex_coord.x, dv1 = v1.tex_coord.y - v0.tex_coord.y;
    float du2 = v2.tex_coord.x - v0.tex_coord.x, dv2 = v2.tex_coord.y - v0.tex_coord.y;
    float det = du1 * dv2 - du2 * dv1;
    if (!(std::fabs(det) > 1e-9f)) return full;
    float dx1 = v1.position.x - v0.position.x, dy1 = v1.position.y - v0.position.y;
    float dx2 = v2.position.x - v0.position.x, dy2 = v2.position.y - v0.position.y;
    // position = v0 + A · (uv − uv0), A = [dp1 dp2] · inverse([duv1 duv2]).
    float a = (dx1 * dv2 - dx2 * dv1) / det, b = (dx2 * du1 - dx1 * du2) / det;
    float c = (dy1 * dv2 - dy2 * dv1) / det, d = (dy2 * du1 - dy1 * du2) / det;
    auto map = [&](float u, float v) {
        float du = u - v0.tex_coord.x, dv = v - v0.tex_coord.y;
        return SDL_FPoint{v0.position.x + a * du + b * dv, v0.position.y + c * du + d * dv};
    };
    for (int i : indices) {
        const SDL_Vertex& v = vertices[static_cast<size_t>(i)];
        SDL_FPoint p = map(v.tex_coord.x, v.tex_coord.y);
        if (!(std::fabs(p.x - v.position.x) < 0.05f && std::fabs(p.y - v.position.y) < 0.05f))
            return full;
    }
    float w = static_cast<float>(texture.Width), h = static_cast<float>(texture.Height);
    float u0 = static_cast<float>(area.x - 1) / w;
    float u1 = static_cast<float>(area.x + area.w + 1) / w;
    float t0 = static_cast<float>(area.y - 1) / h;
    float t1 = static_cast<float>(area.y + area.h + 1) / h;
    SDL_Vertex corners[4]{};
    const SDL_FPoint uv[4] = {{u0, t0}, {u1, t0}, {u1, t1}, {u0, t1}};
    for (int k = 0; k < 4; ++k) corners[k].position = map(uv[k].x, uv[k].y);
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    return TriangleBounds(corners, quad, size);
}

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// The target rectangle that two triangles fill with a texture of `texture` pixels texel for pixel,
// shifted by a whole number of pixels (`shift`: target minus texture), untinted: a cut-out drawn
// with a mask the size of the screen. Nothing when they are anything else.
std::optional<SDL_Rect> UprightCopy(std::span<const SDL_Vertex> vertices,
                                    std::span<const int> indices, PixelSize texture,
                                    SDL_Point& shift) {
    if (indices.size() != 6 || texture.Empty()) return std::nullopt;
    SDL_Point corner[6];
    std::optional<SDL_Point> offset;
    for (size_t k = 0; k < 6; ++k) {
        const SDL_Vertex& v = vertices[static_cast<size_t>(indices[k])];
        const SDL_Color& c = v.color;
        if ((c.r & c.g & c.b & c.a) != 255) return std::nullopt;
        const float x = v.position.x, y = v.position.y;
        const float u = v.tex_coord.x * float(texture.Width);
        const float t = v.tex_coord.y * float(texture.Height);
        if (!(std::fabs(x) < 1e6f && std::fabs(y) < 1e6f && std::fabs(u) < 1e6f &&
              std::fabs(t) < 1e6f))
            return std::nullopt;
        const SDL_Point p{static_cast<int>(x), static_cast<int>(y)};
        const SDL_Point q{static_cast<int>(std::lround(u)), static_cast<int>(std::lround(t))};
        if (float(p.x) != x || float(p.y) != y || std::fabs(u - float(q.x)) > 1e-3f ||
            std::fabs(t - float(q.y)) > 1e-3f || q.x < 0 || q.x > texture.Width || q.y < 0 ||
            q.y > texture.Height)
            return std::nullopt;
        const SDL_Point d{p.x - q.x, p.y - q.y};
        if (offset && (offset->x != d.x || offset->y != d.y)) return std::nullopt;
        offset = d;
        corner[k] = p;
    }
    // Four corners of one upright rectangle, the two triangles meeting along its diagonal.
    int x0 = corner[0].x, x1 = x0, y0 = corner[0].y, y1 = y0;
    for (const SDL_Point& p : corner) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (x0 == x1 || y0 == y1) return std::nullopt;
    auto key = [&](const SDL_Point& p) {
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return -1;
        return (p.x == x1 ? 1 : 0) | (p.y == y1 ? 2 : 0);
    };
    int seen[2] = {0, 0};
    for (size_t tri = 0; tri < 2; ++tri) {
        for (size_t k = 0; k < 3; ++k) {
            const int at = key(corner[tri * 3 + k]);
            if (at < 0 || (seen[tri] & (1 << at))) return std::nullopt;
            seen[tri] |= 1 << at;
        }
    }
    const int shared = seen[0] & seen[1];
    if ((seen[0] | seen[1]) != 15 || (shared != (1 | 8) && shared != (2 | 4))) return std::nullopt;
    shift = *offset;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.w <= 0 || inner.h <= 0 ||
           (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
            inner.y + inner.h <= outer.y + outer.h);
}

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return (Empty(a) && Empty(b)) || (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h);
}

// `a` grown to hold `b` (either may be empty).
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

bool OneColour(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    auto same = [](const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return same(v0.color, v1.color) && same(v0.color, v2.color);
}

// `count` pixels from `row` on set to `colour`, eight at a time where it can (a plain loop of
// single stores is what the compiler makes of std::fill here).
void FillRow(Uint32* row, size_t count, Uint32 colour) {
    Uint32 eight[8];
    std::fill(eight, eight + 8, colour);
    for (; count >= 8; count -= 8, row += 8) std::memcpy(row, eight, sizeof eight);
    for (; count > 0; --count) *row++ = colour;
}

// A triangle as SDL's software renderer rasterises it: its corners truncated to whole pixels and
// doubled, their signed area (positive: clockwise on screen), its bounding box within a clip,
// and its edges, each opposite one corner, with the bias that keeps pixel centres on an edge
// that is neither the top nor a left one outside.
struct Raster {
    struct Point {
        int64_t x, y;
    };
    struct Edge {
        Point a, b;
        int64_t bias;
    };
    Point d[3];
    int64_t area = 0, sign = 1;
    SDL_Rect box{0, 0, 0, 0};
    Edge edges[3];

    static int64_t Cross(const Point& a, const Point& b, int64_t x, int64_t y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }
    // False when a corner lies `range` pixels or more from the origin.
    bool SetUp(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2, float range,
               const SDL_Rect& clip) {
        const SDL_Vertex* vs[3] = {&v0, &v1, &v2};
        for (size_t k = 0; k < 3; ++k) {
            const SDL_FPoint p = vs[k]->position;
            if (!(std::fabs(p.x) < range && std::fabs(p.y) < range)) return false;
            d[k] = {int64_t{static_cast<int>(p.x)} * 2, int64_t{static_cast<int>(p.y)} * 2};
        }
        area = Cross(d[0], d[1], d[2].x, d[2].y);
        if (area == 0) return true;
        const bool clockwise = area > 0;
        sign = clockwise ? 1 : -1;
        const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}),
                      maxX = std::max({d[0].x, d[1].x, d[2].x});
        const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}),
                      maxY = std::max({d[0].y, d[1].y, d[2].y});
        box = Intersect(clip, SDL_Rect{static_cast<int>(minX / 2), static_cast<int>(minY / 2),
                                       static_cast<int>((maxX - minX) / 2),
                                       static_cast<int>((maxY - minY) / 2)});
        auto topLeft = [clockwise](const Point& a, const Point& b) {
            if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
            return (a.y == b.y && b.x < a.x) || a.y < b.y;
        };
        for (size_t i = 0; i < 3; ++i) {
            const Point& a = d[(i + 1) % 3];
            const Point& b = d[(i + 2) % 3];
            edges[i] = {a, b, topLeft(a, b) ? 0 : -1};
        }
        return true;
    }
    // Draws nothing.
    bool Flat() const { return area == 0 || Empty(box); }
};

int64_t FloorDiv(int64_t n, int64_t m) {  // m > 0
    return n >= 0 ? n / m : -((-n + m - 1) / m);
}

// Fills a lone triangle of one opaque colour into `pixels` (ARGB8888, `pitch` bytes a row, holding
// the target's pixels from `origin` on) within `clip` (which they hold), pixel for pixel as SDL's
// software renderer fills it unblended, one row span at a time instead of testing every pixel of
// its bounding box. Its rule: corners truncated to whole pixels and doubled, the pixels whose
// doubled centres lie inside all three edges, or on an edge that is the top or a left edge of the
// triangle. False, drawing nothing, when this cannot say how SDL would draw it (colours that
// differ, positions out of range), so SDL draws it.
bool FillSolidTriangle(void* pixels, int pitch, SDL_Point origin, const SDL_Rect& clip,
                       const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    const SDL_Color c = v0.color;
    if (c.a != 255 || !OneColour(v0, v1, v2)) return false;
    Raster tri;
    if (!tri.SetUp(v0, v1, v2, 1 << 20, clip)) return false;
    if (tri.Flat()) return true;
    const SDL_Rect box = tri.box;
    const int64_t sign = tri.sign;
    // Per edge, row by row: inside where k * x <= r, r growing by a fixed step each row. An edge
    // with k < 0 bounds the span on the left, one with k > 0 on the right; the bound r / k is kept
    // as a quotient and remainder, stepped without dividing. An edge with k == 0 (flat) takes
    // rows in or out whole: it narrows the rows instead.
    struct Bound {
        int64_t q, m, dq, dm, div;
        void Step() {
            q += dq;
            m += dm;
            if (m >= div) m -= div, ++q;
        }
    };
    Bound left[3], right[3];
    size_t lefts = 0, rights = 0;
    int64_t rowFrom = 0, rowTo = int64_t{box.h} - 1;
    const int64_t py = 2 * int64_t{box.y} + 1;
    for (const Raster::Edge& e : tri.edges) {
        // Inside: sign * cross(a, b, 2x + 1, 2y + 1) + bias >= 0.
        const int64_t k = 2 * sign * (e.b.y - e.a.y);
        const int64_t r =
            sign * ((e.b.x - e.a.x) * (py - e.a.y) - (e.b.y - e.a.y) * (1 - e.a.x)) + e.bias;
        const int64_t step = 2 * sign * (e.b.x - e.a.x);
        if (k == 0) {  // row y is in where r + y * step >= 0
            if (step == 0) {
                if (r < 0) return true;
            } else if (step > 0) {
                rowFrom = std::max(rowFrom, -FloorDiv(r, step));
            } else {
                rowTo = std::min(rowTo, FloorDiv(r, -step));
            }
            continue;
        }
        const int64_t div = k > 0 ? k : -k;
        Bound b{FloorDiv(r, div), 0, FloorDiv(step, div), 0, div};
        b.m = r - b.q * div;
        b.dm = step - b.dq * div;
        (k > 0 ? right[rights++] : left[lefts++]) = b;
    }
    if (rowFrom > rowTo) return true;
    // The bounds of the first row drawn.
    for (size_t i = 0; i < lefts + rights; ++i) {
        Bound& b = i < lefts ? left[i] : right[i - lefts];
        const int64_t m = b.m + rowFrom * b.dm;
        b.q += rowFrom * b.dq + FloorDiv(m, b.div);
        b.m = m - FloorDiv(m, b.div) * b.div;
    }
    const Uint32 colour = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
    // NOLINTNEXTLINE: x >= origin.x
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) +
                                  static_cast<ptrdiff_t>(box.y + rowFrom - origin.y) * pitch) -
        origin.x;
    const int64_t firstX = box.x, lastX = int64_t{box.x} + box.w - 1;
    for (int64_t y = rowFrom; y <= rowTo; ++y) {
        int64_t from = firstX, to = lastX;
        for (size_t i = 0; i < lefts; ++i) {
            from = std::max(from, -left[i].q);  // ceil(r / k) = -floor(r / -k)
            left[i].Step();
        }
        for (size_t i = 0; i < rights; ++i) {
            to = std::min(to, right[i].q);  // floor(r / k)
            right[i].Step();
        }
        if (from <= to) FillRow(row + from, static_cast<size_t>(to - from + 1), colour);
        row = reinterpret_cast<Uint32*>(reinterpret_cast<unsigned char*>(row) + pitch);
    }
    return true;
}

// Where a frame differs from the last one: rectangles apart from one another, each redrawn on
// its own, so a stroke at the top and a character breathing at the bottom do not redraw all that
// lies between them. Rectangles that overlap, or whose union costs little more than the two,
// are merged; so are the closest ones past a handful, each costing every draw a pass.
struct Region {
    std::vector<SDL_Rect> Rects;

    static long Area(const SDL_Rect& r) { return Empty(r) ? 0 : long(r.w) * r.h; }
    // The pixels a redraw of a rectangle is worth in set-up, each draw clipped to it once more.
    static constexpr long kRectCost = 64L * 64;
    static constexpr size_t kMaxRects = 8;

    void Add(SDL_Rect r) {
        if (Empty(r)) return;
        for (size_t i = 0; i < Rects.size();) {
            const SDL_Rect both = Union(Rects[i], r);
            if (!Empty(Intersect(Rects[i], r)) ||
                Area(both) <= Area(Rects[i]) + Area(r) + kRectCost) {
                r = both;
                Rects.erase(Rects.begin() + static_cast<long>(i));
                i = 0;  // the grown rectangle may now meet one already passed
            } else {
                ++i;
            }
        }
        if (Rects.size() == kMaxRects) {
            size_t best = 0;
            for (size_t i = 1; i < Rects.size(); ++i) {
                if (Area(Union(Rects[i], r)) < Area(Union(Rects[best], r))) best = i;
            }
            r = Union(Rects[best], r);
            Rects.erase(Rects.begin() + static_cast<long>(best));
            Add(r);
            return;
        }
        Rects.push_back(r);
    }
    void Add(const Region& other) {
        for (const SDL_Rect& r : other.Rects) Add(r);
    }
    bool IsEmpty() const { return Rects.empty(); }
    SDL_Rect Bounds() const {
        SDL_Rect out{0, 0, 0, 0};
        for (const SDL_Rect& r : Rects) out = Union(out, r);
        return out;
    }
    // The part of each rectangle inside `area`.
    Region Within(const SDL_Rect& area) const {
        Region out;
        for (const SDL_Rect& r : Rects) out.Add(Intersect(r, area));
        return out;
    }
};

// Folds draw `d` into render target `e`'s content and recording (with its vertices and indices,
// for triangles).
void NoteDraw(Entry& e, ShownDraw d, std::span<const SDL_Vertex> vertices = {},
              std::span<const int> indices = {}) {
    constexpr size_t kMaxRecorded = 4096;
    e.Content = Mix(e.Content, d.Key);
    ShownFrame& f = e.Drawing;
    if (f.Draws.size() >= kMaxRecorded) {
        e.DrawingKnown = false;
        f.Clear();
    }
    if (!e.DrawingKnown) return;
    d.FirstVertex = f.Vertices.size();
    d.VertexCount = vertices.size();
    d.FirstIndex = f.Indices.size();
    d.IndexCount = indices.size();
    f.Vertices.insert(f.Vertices.end(), vertices.begin(), vertices.end());
    f.Indices.insert(f.Indices.end(), indices.begin(), indices.end());
    f.Draws.push_back(d);
}

// A render target's content becomes `key` alone (a clear, or a fresh texture); what it held is
// kept as Before.
void ResetContent(Entry& e, uint64_t key, const SDL_Rect& bounds) {
    e.BeforeContent = e.Content;
    e.BeforeKnown = e.DrawingKnown;
    e.DrawingKnown = true;
    std::swap(e.Before, e.Drawing);
    e.Drawing.Clear();
    e.Content = key;
    e.Drawing.Draws.push_back({key, 0, bounds});
}

// A picture's pixels as SDL's software renderer samples them: `width` × `height` texels, each
// ARGB8888, row by row.
struct Texels {
    const Uint32* Data = nullptr;
    int Width = 0, Height = 0;
};

// Blends a lone triangle of one vertex colour, textured with `texels` (nearest texel, tinted by
// that colour), over `pixels` (ARGB8888, `pitch` bytes a row, holding the target's pixels from
// `origin` on) within `clip` (which they hold), pixel for pixel as
// SDL's software renderer draws it with SDL_BLENDMODE_BLEND, one row span at a time instead of
// visiting its bounding box twice with two divisions a pixel. The pixels are FillSolidTriangle's;
// a pixel's texel is its three corners' texels (each UV times the picture's size, truncated, the
// largest ones less one) weighted by the pixel centre's distance from the opposite edges,
// truncated. False, drawing nothing, when this cannot say how SDL would draw it (colours that
// differ, positions or texels out of range), so SDL draws it.
bool BlendTexturedTriangle(void* pixels, int pitch, SDL_Point origin, const SDL_Rect& clip,
                           const Texels& texels, const SDL_Vertex& v0, const SDL_Vertex& v1,
                           const SDL_Vertex& v2) {
    if (!OneColour(v0, v1, v2)) return false;
    const SDL_Color c = v0.color;
    // Kept small enough that every product below fits where SDL keeps it (32 bits).
    constexpr float kRange = 4096;
    Raster tri;
    if (!tri.SetUp(v0, v1, v2, kRange, clip)) return false;
    struct Point {
        int64_t x, y;
    };
    Point t[3];
    const SDL_Vertex* vs[3] = {&v0, &v1, &v2};
    for (size_t k = 0; k < 3; ++k) {
        const SDL_FPoint uv = vs[k]->tex_coord;
        const float u = uv.x * float(texels.Width), v = uv.y * float(texels.Height);
        if (!(u >= 0 && v >= 0 && u < kRange && v < kRange)) return false;
        t[k] = {static_cast<int>(u), static_cast<int>(v)};
    }
    // The texel coordinates reach their largest value included: the largest come down by one.
    const int64_t maxU = std::max({t[0].x, t[1].x, t[2].x}),
                  minU = std::min({t[0].x, t[1].x, t[2].x});
    const int64_t maxV = std::max({t[0].y, t[1].y, t[2].y}),
                  minV = std::min({t[0].y, t[1].y, t[2].y});
    for (Point& q : t) {
        if (maxU > minU && q.x == maxU) --q.x;
        if (maxV > minV && q.y == maxV) --q.y;
        if (q.x >= texels.Width || q.y >= texels.Height) return false;
    }
    if (tri.Flat()) return true;
    const int64_t sign = tri.sign, area = tri.area * tri.sign;
    const SDL_Rect box = tri.box;
    // SDL keeps the third corner's texel times the area in 32 bits; where that would not fit it
    // samples elsewhere, which is left to it.
    constexpr int64_t kInt32 = int64_t{1} << 31;
    if (t[2].x * area >= kInt32 || t[2].y * area >= kInt32) return false;
    // Edge i is opposite corner i; its weight at pixel (x, y) is w[i] = base + x * dx + y * dy.
    const Raster::Edge* edges = tri.edges;
    int64_t base[3], dx[3], dy[3];
    for (size_t i = 0; i < 3; ++i) {
        const Raster::Edge& e = edges[i];
        // sign * cross(a, b, 2x + 1, 2y + 1)
        dx[i] = -2 * sign * (e.b.y - e.a.y);
        dy[i] = 2 * sign * (e.b.x - e.a.x);
        base[i] = sign * Raster::Cross(e.a, e.b, 1, 1);
    }
    const int64_t su0 = t[0].x - t[2].x, su1 = t[1].x - t[2].x;
    const int64_t sv0 = t[0].y - t[2].y, sv1 = t[1].y - t[2].y;
    // Texel numerators, stepped per pixel along a row: quotient and remainder of the area.
    const int64_t stepU = dx[0] * su0 + dx[1] * su1, stepV = dx[0] * sv0 + dx[1] * sv1;
    const int64_t dqU = FloorDiv(stepU, area), dmU = stepU - dqU * area;
    const int64_t dqV = FloorDiv(stepV, area), dmV = stepV - dqV * area;
    const bool tintColour = c.r != 255 || c.g != 255 || c.b != 255, tintAlpha = c.a != 255;
    auto* row =
        static_cast<unsigned char*>(pixels) + static_cast<ptrdiff_t>(box.y - origin.y) * pitch;
    for (int y = box.y; y < box.y + box.h; ++y, row += pitch) {
        // The span of the row inside all three edges: w[i] + bias[i] >= 0.
        int64_t from = box.x, to = int64_t{box.x} + box.w - 1;
        int64_t w[3];
        for (size_t i = 0; i < 3 && from <= to; ++i) {
            const int64_t r = base[i] + dy[i] * y + edges[i].bias;  // at x = 0
            w[i] = base[i] + dy[i] * y;
            if (dx[i] == 0) {
                if (r < 0) from = to + 1;
            } else if (dx[i] > 0) {
                from = std::max(from, -FloorDiv(r, dx[i]));  // ceil(-r / dx)
            } else {
                to = std::min(to, FloorDiv(r, -dx[i]));
            }
        }
        if (from > to) continue;
        for (size_t i = 0; i < 3; ++i) w[i] += dx[i] * from;
        // Inside, every weight is at least zero, so SDL's truncating division is a floor here.
        const int64_t nu = w[0] * su0 + w[1] * su1 + t[2].x * area;
        const int64_t nv = w[0] * sv0 + w[1] * sv1 + t[2].y * area;
        int64_t qu = nu / area, mu = nu - qu * area, qv = nv / area, mv = nv - qv * area;
        auto* out = reinterpret_cast<Uint32*>(row) - origin.x;  // NOLINT: x >= origin.x
        for (int64_t x = from; x <= to; ++x) {
            const Uint32 texel = texels.Data[qv * texels.Width + qu];
            unsigned sa = texel >> 24, sr = (texel >> 16) & 255, sg = (texel >> 8) & 255,
                     sb = texel & 255;
            if (tintColour) sr = sr * c.r / 255, sg = sg * c.g / 255, sb = sb * c.b / 255;
            if (tintAlpha) sa = sa * c.a / 255;
            if (sa == 255 && !tintColour) {
                out[x] = texel;  // opaque over anything: itself
            } else if (sa != 0) {
                if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
                const Uint32 p = out[x];
                const unsigned keep = 255 - sa;
                const unsigned da = sa + keep * (p >> 24) / 255,
                               dr = sr + keep * ((p >> 16) & 255) / 255,
                               dg = sg + keep * ((p >> 8) & 255) / 255,
                               db = sb + keep * (p & 255) / 255;
                out[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
            }
            qu += dqU, mu += dmU, qv += dqV, mv += dmV;
            if (mu >= area) mu -= area, ++qu;
            if (mv >= area) mv -= area, ++qv;
        }
    }
    return true;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    // Bytes, as the frame keys hash them: a bit that differs (even -0 against 0) counts as a
    // move, which only redraws a little more.
    return std::memcmp(&a, &b, sizeof a) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

// True when SDL draws a corner at `a` and one at `b` alike: the same colour and texture
// coordinates, and positions on the same whole pixel (truncated, as SDL does).
bool SamePixelCorner(const SDL_Vertex& a, const SDL_Vertex& b) {
    constexpr float kRange = 1 << 24;
    auto pixel = [](float v) { return static_cast<int>(v); };
    auto inRange = [](const SDL_FPoint& p) {
        return std::fabs(p.x) < kRange && std::fabs(p.y) < kRange;
    };
    return inRange(a.position) && inRange(b.position) &&
           pixel(a.position.x) == pixel(b.position.x) &&
           pixel(a.position.y) == pixel(b.position.y) &&
           std::memcmp(&a.color, &b.color, sizeof a.color) == 0 && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y;
}

// True when triangles `t` and `u` have their corners on one axis-aligned rectangle's: SDL may
// draw such a pair as one rectangle, so a move of either can change how the other is drawn.
bool MayPair(std::span<const SDL_Vertex> v, std::span<const int> indices, size_t t, size_t u) {
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    for (size_t tri : {t, u}) {
        for (size_t k = 0; k < 3; ++k) {
            const SDL_FPoint p = v[static_cast<size_t>(indices[tri * 3 + k])].position;
            if (std::find(xs, xs + nx, p.x) == xs + nx) {
                if (nx == 2) return false;
                xs[nx++] = p.x;
            }
            if (std::find(ys, ys + ny, p.y) == ys + ny) {
                if (ny == 2) return false;
                ys[ny++] = p.y;
            }
        }
    }
    return true;
}

// True when triangles `t` and `t + 1` are the two halves of one axis-aligned rectangle with its
// corners on whole pixels, in one colour. SDL may fill such a pair as the rectangle; the two
// triangles fill exactly its pixels too (a pixel centre on their diagonal goes to one of them),
// so either way the same pixels are filled.
bool WholePixelHalves(std::span<const SDL_Vertex> v, std::span<const int> indices, size_t t) {
    if (!MayPair(v, indices, t, t + 1)) return false;
    const SDL_Vertex& first = v[static_cast<size_t>(indices[t * 3])];
    float xs[2] = {first.position.x, first.position.x},
          ys[2] = {first.position.y, first.position.y};
    for (size_t k = 0; k < 6; ++k) {
        const SDL_Vertex& c = v[static_cast<size_t>(indices[t * 3 + k])];
        if (!OneColour(first, c, c) || c.position.x != std::floor(c.position.x) ||
            c.position.y != std::floor(c.position.y))
            return false;
        xs[0] = std::min(xs[0], c.position.x), xs[1] = std::max(xs[1], c.position.x);
        ys[0] = std::min(ys[0], c.position.y), ys[1] = std::max(ys[1], c.position.y);
    }
    if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
    // Each half has three distinct corners and the two share exactly a diagonal: together they
    // hold all four corners.
    auto at = [&](size_t tri, size_t k) {
        const SDL_FPoint p = v[static_cast<size_t>(indices[tri * 3 + k])].position;
        return (p.x == xs[1] ? 1 : 0) + (p.y == ys[1] ? 2 : 0);
    };
    int seen[2] = {0, 0};
    for (size_t tri = 0; tri < 2; ++tri) {
        for (size_t k = 0; k < 3; ++k) seen[tri] |= 1 << at(t + tri, k);
    }
    auto count = [](int bits) { return __builtin_popcount(static_cast<unsigned>(bits)); };
    const int shared = seen[0] & seen[1];
    return count(seen[0]) == 3 && count(seen[1]) == 3 && (seen[0] | seen[1]) == 15 &&
           (shared == 0b1001 || shared == 0b0110);
}

// Where the same triangles with moved vertices can give different pixels: the bounds, before
// and after, of each triangle that moved, and of a neighbour it may pair with.
void MovedTriangles(const ShownFrame& was, const ShownDraw& a, const ShownFrame& now,
                    const ShownDraw& b, PixelSize size, Region& out) {
    std::span<const SDL_Vertex> va(was.Vertices.data() + a.FirstVertex, a.VertexCount);
    std::span<const SDL_Vertex> vb(now.Vertices.data() + b.FirstVertex, b.VertexCount);
    std::span<const int> indices(now.Indices.data() + b.FirstIndex, b.IndexCount);
    const size_t triangles = indices.size() / 3;
    auto moved = [&](size_t t) {
        for (size_t k = 0; k < 3; ++k) {
            auto i = static_cast<size_t>(indices[t * 3 + k]);
            if (!SameVertex(va[i], vb[i])) return true;
        }
        return false;
    };
    // SDL draws a triangle from its corners truncated to whole pixels: one whose corners stayed
    // on the same pixels (a limb that moved by a fraction of one) gives the same pixels. Not so
    // where it may pair into a rectangle (SDL decides that on the exact corners) or cuts away
    // (the exact corners decide how, see UprightCopy).
    auto drawnAlike = [&](size_t t) {
        if (b.Erases) return false;
        for (size_t k = 0; k < 3; ++k) {
            auto i = static_cast<size_t>(indices[t * 3 + k]);
            if (!SamePixelCorner(va[i], vb[i])) return false;
        }
        return true;
    };
    auto pairs = [&](size_t t, size_t u) {
        return moved(u) && (MayPair(va, indices, t, u) || MayPair(vb, indices, t, u));
    };
    auto mayPair = [&](size_t t) {
        for (size_t u : {t - 1, t + 1}) {
            if (u < triangles && (MayPair(va, indices, t, u) || MayPair(vb, indices, t, u)))
                return true;
        }
        return false;
    };
    for (size_t t = 0; t < triangles; ++t) {
        bool near = (moved(t) && (!drawnAlike(t) || mayPair(t))) || (t > 0 && pairs(t, t - 1)) ||
                    (t + 1 < triangles && pairs(t, t + 1));
        if (!near) continue;
        std::span<const int> one = indices.subspan(t * 3, 3);
        out.Add(Union(TriangleBounds(va, one, size), TriangleBounds(vb, one, size)));
    }
}

Region Changed(const ShownFrame& was, const ShownFrame& now, const TextureTable<Entry>& textures,
               PixelSize size);

// The triangles of a mesh, each as a key of its three vertices.
std::vector<uint64_t> TriangleKeys(std::span<const SDL_Vertex> v, std::span<const int> indices) {
    std::vector<uint64_t> keys(indices.size() / 3);
    for (size_t t = 0; t < keys.size(); ++t) {
        uint64_t h = kMixSeed;
        for (size_t k = 0; k < 3; ++k) h = Mix(h, v[static_cast<size_t>(indices[t * 3 + k])]);
        keys[t] = h;
    }
    return keys;
}

bool AnyMayPair(std::span<const SDL_Vertex> v, std::span<const int> indices) {
    for (size_t t = 1; t < indices.size() / 3; ++t) {
        if (MayPair(v, indices, t - 1, t)) return true;
    }
    return false;
}

// Where a mesh that gained, lost or changed triangles anywhere (a stroke that grew a segment
// in the middle of its list, ahead of its joins and caps, whose end cap moved) can give other
// pixels, when none of its triangles may pair into a rectangle: the triangles of either frame
// without a counterpart in the other. Counterparts are matched in order, so those that remain
// are drawn in the same order in both, and a pixel none of the others touch comes out the same.
// False when a triangle may pair (SDL pairs them in order, so a change may reach along a run).
bool UnmatchedTriangles(std::span<const SDL_Vertex> va, std::span<const int> ia,
                        std::span<const SDL_Vertex> vb, std::span<const int> ib, PixelSize size,
                        Region& out) {
    if (AnyMayPair(va, ia) || AnyMayPair(vb, ib)) return false;
    const std::vector<uint64_t> ka = TriangleKeys(va, ia), kb = TriangleKeys(vb, ib);
    std::unordered_map<uint64_t, std::vector<size_t>> where;  // in order, for each key
    for (size_t t = ka.size(); t-- > 0;) where[ka[t]].push_back(t);
    auto add = [&](std::span<const SDL_Vertex> v, std::span<const int> i, size_t t) {
        out.Add(TriangleBounds(v, i.subspan(t * 3, 3), size));
    };
    size_t next = 0;  // the first triangle of `a` not passed yet
    for (size_t t = 0; t < kb.size(); ++t) {
        auto it = where.find(kb[t]);
        std::vector<size_t>* left = it == where.end() ? nullptr : &it->second;
        while (left && !left->empty() && left->back() < next) left->pop_back();
        if (!left || left->empty()) {
            add(vb, ib, t);
            continue;
        }
        for (; next < left->back(); ++next) add(va, ia, next);
        left->pop_back();
        ++next;
    }
    for (; next < ka.size(); ++next) add(va, ia, next);
    return true;
}

// Where the same kind of draw with other triangles (a stroke that grew) can give different
// pixels: the unmatched triangles above, or else the triangles between the longest run both begin
// with and the longest run both end with, before and after, with one more on each side, which SDL
// may pair with them into a rectangle. The common end counts only where none of its triangles may
// pair at all: SDL pairs them in order, so a shifted run could pair differently.
void ReshapedTriangles(const ShownFrame& was, const ShownDraw& a, const ShownFrame& now,
                       const ShownDraw& b, PixelSize size, Region& out) {
    std::span<const SDL_Vertex> va(was.Vertices.data() + a.FirstVertex, a.VertexCount);
    std::span<const SDL_Vertex> vb(now.Vertices.data() + b.FirstVertex, b.VertexCount);
    std::span<const int> ia(was.Indices.data() + a.FirstIndex, a.IndexCount);
    std::span<const int> ib(now.Indices.data() + b.FirstIndex, b.IndexCount);
    if (UnmatchedTriangles(va, ia, vb, ib, size, out)) return;
    auto same = [&](size_t ta, size_t tb) {
        for (size_t k = 0; k < 3; ++k) {
            if (!SameVertex(va[static_cast<size_t>(ia[ta * 3 + k])],
                            vb[static_cast<size_t>(ib[tb * 3 + k])]))
                return false;
        }
        return true;
    };
    const size_t na = ia.size() / 3, nb = ib.size() / 3;
    size_t front = 0;
    while (front < na && front < nb && same(front, front)) ++front;
    size_t back = 0;
    while (back < na - front && back < nb - front && same(na - 1 - back, nb - 1 - back)) ++back;
    for (size_t t = nb - back; t + 1 < nb; ++t) {
        if (MayPair(vb, ib, t, t + 1)) back = 0;
    }
    front = front > 0 ? front - 1 : 0;
    back = back > 0 ? back - 1 : 0;
    auto bounds = [&](std::span<const SDL_Vertex> v, std::span<const int> i, size_t from,
                      size_t to) {
        return TriangleBounds(v, i.subspan(from * 3, (to - from) * 3), size);
    };
    out.Add(bounds(va, ia, front, na - back));
    out.Add(bounds(vb, ib, front, nb - back));
}

// Where the same triangles (or composite) give other pixels because the render target they are
// textured with (the layer composited) was drawn into since: its changed area, mapped through
// them. False when that cannot be told.
bool SourceChanged(const ShownDraw& a, const ShownFrame& now, const ShownDraw& b,
                   const TextureTable<Entry>& textures, PixelSize size, Region& out) {
    // A layer's composite (no Style) covers what the layer holds, so its bounds may differ.
    if (a.Unsourced == 0 || a.Unsourced != b.Unsourced || a.Source != b.Source ||
        (b.Style != 0 && !Same(a.Bounds, b.Bounds)))
        return false;
    const Entry* source = textures.Find(b.Source);
    // Only from the target's last recording to its current one (it is redrawn once a frame).
    if (!source || !source->Target || !source->BeforeKnown || !source->DrawingKnown ||
        a.SourceContent != source->BeforeContent || b.SourceContent != source->Content)
        return false;
    const Region area = Changed(source->Before, source->Drawing, textures, source->Size);
    if (b.Style == 0) {  // a composite: the layer's pixels land where they are
        out.Add(area);
        return true;
    }
    std::span<const SDL_Vertex> vertices(now.Vertices.data() + b.FirstVertex, b.VertexCount);
    std::span<const int> indices(now.Indices.data() + b.FirstIndex, b.IndexCount);
    for (const SDL_Rect& r : area.Rects)
        out.Add(Intersect(b.Bounds, MappedBounds(vertices, indices, source->Size, r, size)));
    return true;
}

// Where two frames' draws can give different pixels: the draws between their common beginning
// and their common end, on either side (triangle by triangle where the same mesh only moved, or
// where the render target it is textured with changed). A pixel outside those bounds is drawn
// by the same draws, in the same order, in both frames.
Region Changed(const ShownFrame& was, const ShownFrame& now, const TextureTable<Entry>& textures,
               PixelSize size) {
    const std::vector<ShownDraw>& a = was.Draws;
    const std::vector<ShownDraw>& b = now.Draws;
    auto same = [](const ShownDraw& x, const ShownDraw& y) {
        return x.Key == y.Key && Same(x.Bounds, y.Bounds);
    };
    size_t front = 0;
    while (front < a.size() && front < b.size() && same(a[front], b[front])) ++front;
    size_t back = 0;
    while (back < a.size() - front && back < b.size() - front &&
           same(a[a.size() - 1 - back], b[b.size() - 1 - back]))
        ++back;
    Region out;
    const size_t endA = a.size() - back, endB = b.size() - back;
    if (endA - front == endB - front) {
        for (size_t i = front; i < endA; ++i) {
            const ShownDraw& x = a[i];
            const ShownDraw& y = b[front + (i - front)];
            Region sourced;
            if (x.Shape != 0 && x.Shape == y.Shape && x.VertexCount == y.VertexCount) {
                MovedTriangles(was, x, now, y, size, out);
            } else if (SourceChanged(x, now, y, textures, size, sourced)) {
                out.Add(sourced);
            } else if (x.Style != 0 && x.Style == y.Style) {
                ReshapedTriangles(was, x, now, y, size, out);
            } else {
                out.Add(x.Bounds);
                out.Add(y.Bounds);
            }
        }
        return out;
    }
    for (size_t i = front; i < endA; ++i) out.Add(a[i].Bounds);
    for (size_t i = front; i < endB; ++i) out.Add(b[i].Bounds);
    return out;
}

}  // namespace

struct SdlRenderer::State {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Native = nullptr;
    SDL_Surface* Surface = nullptr;  // the offscreen output
    OutputPixels Pixels;             // its memory, when not SDL's own
    bool OwnsVideo = false;
    int AspectWidth = 9, AspectHeight = 16;

    PixelSize WindowSize;  // window coordinates, as of the frame on display
    PixelSize Drawable;
    Letterbox Area;

    bool CustomBlending = false;
    // In a window: one white pixel that untextured triangles sample, so the GPU driver draws
    // everything with one shader (see OpenWhite). Null elsewhere.
    SDL_Texture* White = nullptr;
    SDL_BlendMode EraseMode = SDL_BLENDMODE_INVALID;
    SDL_BlendMode PremultipliedMode = SDL_BLENDMODE_INVALID;

    TextureTable<Entry> Textures;
    struct CachedText {
        TextureId Texture;
        PixelSize Size;
        long LastUse = 0;
    };
    std::map<TextKey, CachedText> Texts;

    std::vector<SDL_Vertex> Vertices;
    struct ScratchTexture {
        SDL_Texture* Texture = nullptr;
        PixelSize Size;
    };
    ScratchTexture Coverage;  // CPU erase: where the eraser covers
    ScratchTexture Upload;    // CPU passes: pixels going back to the target
    std::set<std::string> ReportedErrors;
    // Set by SDL's event watch when render targets lost their pixels (see NoteTargetsReset).
    std::atomic<bool> TargetsReset{false};

    // Offscreen, a frame is recorded and run when it is read or the next one begins. The screen
    // keeps the last frame's pixels, so only the area where this frame's draws differ from the
    // last one's is drawn again (everything else would come out the same), clipped to it.
    struct Command {
        enum class Kind : uint8_t { Triangles, Clear, Composite } What = Kind::Triangles;
        TextureId Target;   // none: the screen
        TextureId Texture;  // the triangles' texture, or the layer composited
        BlendMode Blend = BlendMode::Alpha;
        SDL_Color Color{};  // clear colour
        float Opacity = 1;
        size_t FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
        uint64_t Key = 0;
        uint64_t Shape = 0;  // triangles: the key without the vertices
        TextureId Source{};  // triangles textured with a render target: as ShownDraw
        uint64_t Unsourced = 0, SourceContent = 0;
        uint64_t Style = 0;
        SDL_Rect Bounds{0, 0, 0, 0};  // the pixels of the target it can change
        ShownDraw Shown() const {
            ShownDraw d{Key, Shape, Bounds};
            d.Source = Source;
            d.Unsourced = Unsourced;
            d.SourceContent = SourceContent;
            d.Style = Style;
            d.Erases = Blend == BlendMode::Erase;
            return d;
        }
    };
    bool Deferred = false;
    std::vector<Command> Pending;
    std::vector<SDL_Vertex> PendingVertices;
    std::vector<int> PendingIndices;
    bool RanThisFrame = false;  // part of this frame was already drawn
    bool FrameBroken = false;   // and then more of it, unclipped: ThisFrame is not the picture
    bool ShownValid = false;    // LastFrame describes what the screen holds
    ShownFrame LastFrame;       // the screen's and its layers' draws of the frame shown
    ShownFrame ThisFrame;
    // The targets this frame's runs so far drew into, and those of them ThisFrame records.
    std::vector<TextureId> RanTargets, RecordedTargets;
    uint64_t NextSerial = 0;
    // While a command runs: its target and the area it may change (the whole target unclipped).
    TextureId ExecTarget;
    bool Clipped = false;
    SDL_Rect Clip{0, 0, 0, 0};
    // While a flush runs: the part of each target it draws (none: the whole target), and whether
    // that target starts the flush with a transparent clear (its old pixels are not needed).
    struct Need {
        TextureId Target;
        SDL_Rect Area;
        bool Fresh;
    };
    std::vector<Need> Needs;
    std::vector<int> Kept;        // the triangles of a clipped draw that reach the clip
    std::vector<SDL_Rect> Tiles;  // the tiles of the clip a sprawling triangle can touch

    // Gives render target `e` a texture holding at least `need` of it (nullptr: all of it),
    // keeping what it holds unless `fresh`. False, with an error, when SDL cannot.
    bool Allocate(Entry& e, const SDL_Rect* need, bool fresh) {
        const SDL_Rect full{0, 0, e.Size.Width, e.Size.Height};
        if (e.Texture && !e.Windowed) return true;
        SDL_Rect window = full;
        if (need) {
            // A margin, so that a piece moving a little each frame keeps its texture.
            constexpr int kMargin = 32;
            SDL_Rect grown{need->x - kMargin, need->y - kMargin, need->w + 2 * kMargin,
                           need->h + 2 * kMargin};
            window = Intersect(full, Empty(*need) ? SDL_Rect{0, 0, 1, 1} : grown);
            if (Empty(window)) window = {0, 0, 1, 1};
            // Kept while it holds what is needed, unless it could be given up for far less.
            auto area = [](const SDL_Rect& r) { return long(r.w) * r.h; };
            if (e.Texture && Contains(e.Window, *need) &&
                !(fresh && area(e.Window) > 4 * area(window)))
                return true;
            if (e.Texture && !fresh) window = Union(window, e.Window);
        }
        SDL_Texture* texture = SDL_CreateTexture(Native, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, window.w, window.h);
        if (!texture) {
            ErrorOnce(std::string("render: cannot create a render target texture: ") +
                      SDL_GetError());
            return false;
        }
        SetSmooth(texture);
        SDL_SetRenderTarget(Native, texture);
        SDL_RenderSetClipRect(Native, nullptr);
        SDL_SetRenderDrawColor(Native, 0, 0, 0, 0);
        SDL_RenderClear(Native);
        if (e.Texture) {
            if (!fresh) {
                // Exact: same format, no blending, no scaling.
                SDL_Rect at{e.Window.x - window.x, e.Window.y - window.y, e.Window.w, e.Window.h};
                SDL_SetTextureBlendMode(e.Texture, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(Native, e.Texture, nullptr, &at);
            }
            SDL_DestroyTexture(e.Texture);
        }
        e.Texture = texture;
        e.Window = window;
        e.Windowed = !Same(window, full);
        return true;
    }

    SDL_Texture* NativeOf(TextureId id) const {
        const Entry* e = Textures.Find(id);
        return e ? e->Texture : nullptr;
    }
    // The render target entry of `id`, or nullptr (the screen, or not a target).
    Entry* TargetEntry(TextureId id) {
        Entry* e = Textures.Find(id);
        return e && e->Target ? e : nullptr;
    }
    // Makes `scratch` a texture of `size`, reusing it when it already is one. False on failure.
    bool Scratch(ScratchTexture& scratch, PixelSize size, Uint32 format, int access) {
        if (scratch.Texture && scratch.Size == size) return true;
        if (scratch.Texture) SDL_DestroyTexture(scratch.Texture);
        scratch.Texture = SDL_CreateTexture(Native, format, access, size.Width, size.Height);
        scratch.Size = size;
        if (!scratch.Texture) {
            ErrorOnce(std::string("render: cannot create a scratch texture: ") + SDL_GetError());
        }
        return scratch.Texture != nullptr;
    }
    // Files the texture in the table; a full table (thousands of leaked textures) frees it and
    // answers with an empty id, which draws as the placeholder.
    TextureId Keep(Entry entry) {
        SDL_Texture* texture = entry.Texture;
        ResetContent(entry, Mix(kMixSeed, ++NextSerial), {0, 0, 0, 0});
        TextureId id = Textures.Add(std::move(entry));
        if (!id) {
            if (texture) SDL_DestroyTexture(texture);
            ErrorOnce("render: the texture table is full; textures are being leaked");
        }
        return id;
    }
    // Logs a repeated failure once, not every frame.
    void ErrorOnce(const std::string& text) {
        if (ReportedErrors.insert(text).second) log::Error(text);
    }

    // Started on the first raster asked for ahead; stopped first when the renderer closes.
    std::unique_ptr<RasterWorker> Rasters;
    // The raster of `e` at `size` that was asked for ahead, once done (null when SDL_image could
    // not make it, with its error set as SDL_image would have left it); false when none was.
    bool TakeAhead(Entry& e, PixelSize size, SDL_Surface*& surface) {
        auto it = e.Ahead.find({size.Width, size.Height});
        if (it == e.Ahead.end()) return false;
        std::shared_ptr<RasterJob> job = std::move(it->second);
        e.Ahead.erase(it);
        Rasters->Finish(*job);
        surface = std::exchange(job->Surface, nullptr);
        if (!surface) IMG_SetError("%s", job->Error.c_str());
        return true;
    }
};

// ---- opening --------------------------------------------------------------------------------

namespace {

SDL_BlendMode EraseBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode PremultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// SDL refuses a custom mode it cannot do (the software renderer refuses them all); asking with a
// throwaway target is the only test it offers.
bool SupportsCustomBlending(SDL_Renderer* renderer) {
    SDL_Texture* probe =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!probe) return false;
    bool ok = SDL_SetTextureBlendMode(probe, EraseBlend()) == 0 &&
              SDL_SetTextureBlendMode(probe, PremultipliedBlend()) == 0 &&
              SDL_SetRenderDrawBlendMode(renderer, EraseBlend()) == 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(probe);
    return ok;
}

// A GPU driver compiles a shader for each kind of draw the first time it meets it, which on a
// software GL costs milliseconds of the first frame. Textured and untextured triangles are two
// kinds; untextured ones drawn from a white pixel (texel 1.0 times the vertex colour) are the
// same picture and need no shader of their own. It is sampled nearest, not filtered as sprites
// are: the same texel either way, but a software GL then spares every fragment of a backdrop
// that fills the screen several times over its filtering, a good part of such a frame; the
// first frame was measured to pay nothing for the sampler state it does not share. Null when
// SDL cannot make it.
SDL_Texture* OpenWhite(SDL_Renderer* renderer) {
    SDL_Texture* white =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 pixel = 0xffffffff;
    if (white && (SDL_UpdateTexture(white, nullptr, &pixel, 4) != 0 ||
                  SDL_SetTextureScaleMode(white, SDL_ScaleModeNearest) != 0)) {
        SDL_DestroyTexture(white);
        white = nullptr;
    }
    return white;
}

// SDL's event watch: the render targets' pixels are gone (a device reset, or a GPU context lost
// while the app was away), so none of them may be taken to hold what it was last drawn with.
int SDLCALL NoteTargetsReset(void* flag, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<std::atomic<bool>*>(flag)->store(true);
    return 0;
}

}  // namespace

SdlRenderer::SdlRenderer(std::unique_ptr<State> state) : s(std::move(state)) {
    s->CustomBlending = SupportsCustomBlending(s->Native);
    s->Deferred = !s->Window && !s->CustomBlending;
    s->EraseMode = EraseBlend();
    s->PremultipliedMode = PremultipliedBlend();
    OnBeginFrame();  // picks up the output size
    Image magenta(8, 8, Rgba8{255, 0, 255, 255});
    SetMissingTexture(CreateTexture(magenta));
    if (s->Window && s->CustomBlending) s->White = OpenWhite(s->Native);
    if (s->Window) SDL_AddEventWatch(NoteTargetsReset, &s->TargetsReset);
    BindTarget({});
}

SdlRenderer::~SdlRenderer() {
    s->Rasters.reset();
    s->Textures.ForEach([](TextureId, Entry& e) {
        if (e.Texture) SDL_DestroyTexture(e.Texture);
    });
    if (s->Coverage.Texture) SDL_DestroyTexture(s->Coverage.Texture);
    if (s->Upload.Texture) SDL_DestroyTexture(s->Upload.Texture);
    if (s->White) SDL_DestroyTexture(s->White);
    if (s->Window) SDL_DelEventWatch(NoteTargetsReset, &s->TargetsReset);
    SDL_DestroyRenderer(s->Native);
    if (s->Window) SDL_DestroyWindow(s->Window);
    if (s->Surface) SDL_FreeSurface(s->Surface);
    s->Pixels.Free();
    if (s->OwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<SdlRenderer> SdlRenderer::OpenWindow(const WindowDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error(std::string("render: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (def.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.HighDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window =
        SDL_CreateWindow(def.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(def.Width, 1), std::max(def.Height, 1), flags);
    if (!window) {
        log::Error(std::string("render: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (def.VSync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* native = SDL_CreateRenderer(window, -1, rendererFlags);
    if (!native) {
        native = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!native) {
        log::Error(std::string("render: cannot create a renderer for the window: ") +
                   SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->Window = window;
    state->Native = native;
    state->OwnsVideo = true;
    state->AspectWidth = def.AspectWidth;
    state->AspectHeight = def.AspectHeight;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(state)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::OpenOffscreen(const OffscreenDef& def) {
    int w = std::clamp(def.Size.Width, 1, kMaxTargetSide);
    int h = std::clamp(def.Size.Height, 1, kMaxTargetSide);
    const int pitch = w * 4;
    OutputPixels pixels = OutputPixels::Allocate(static_cast<size_t>(pitch) * h);
    SDL_Surface* surface =
        pixels.Data ? SDL_CreateRGBSurfaceWithFormatFrom(pixels.Data, w, h, 32, pitch,
                                                         SDL_PIXELFORMAT_ARGB8888)
                    : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        pixels.Free();
        log::Error(std::string("render: cannot create the offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* native = SDL_CreateSoftwareRenderer(surface);
    if (!native) {
        log::Error(std::string("render: cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        pixels.Free();
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->Surface = surface;
    state->Pixels = pixels;
    state->Native = native;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(state)));
}

bool SdlRenderer::IsWindowed() const {
    return s->Window != nullptr;
}
SDL_Window* SdlRenderer::Window() const {
    return s->Window;
}
SDL_Renderer* SdlRenderer::Native() const {
    return s->Native;
}
bool SdlRenderer::HasCustomBlending() const {
    return s->CustomBlending;
}

const char* SdlRenderer::BackendName() const {
    SDL_RendererInfo info;  // its name points at SDL's static storage
    if (SDL_GetRendererInfo(s->Native, &info) != 0) return "unknown";
    return info.name;
}

// ---- frame and window mapping ---------------------------------------------------------------

void SdlRenderer::OnBeginFrame() {
    Flush(true, true);
    if (s->Window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(s->Native, &w, &h);
        s->Drawable = {w, h};
        SDL_GetWindowSize(s->Window, &w, &h);
        s->WindowSize = {w, h};
        s->Area = FitLetterbox(s->Drawable, s->AspectWidth, s->AspectHeight);
    } else {
        s->Drawable = {s->Surface->w, s->Surface->h};
        s->WindowSize = s->Drawable;
        s->Area = {0, 0, s->Surface->w, s->Surface->h};
    }

    // Caches: free what has not been drawn for a while (a running timer text would otherwise
    // leave one texture per value it ever showed).
    const long frame = FrameNumber();
    for (auto it = s->Texts.begin(); it != s->Texts.end();) {
        if (frame - it->second.LastUse > kCacheFrames) {
            ReleaseTexture(it->second.Texture);
            it = s->Texts.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<TextureId> stale;
    s->Textures.ForEach([&](TextureId, Entry& e) {
        for (auto it = e.Variants.begin(); it != e.Variants.end();) {
            if (frame - it->second.LastUse > kCacheFrames) {
                stale.push_back(it->second.Texture);
                it = e.Variants.erase(it);
            } else {
                ++it;
            }
        }
    });
    for (TextureId id : stale) ReleaseTexture(id);
    // Rasters asked for ahead that no draw took (the picture was drawn at another size, or not
    // at all) go as unused variants do.
    s->Textures.ForEach([&](TextureId, Entry& e) {
        std::erase_if(e.Ahead, [&](const auto& ahead) {
            const RasterJob& job = *ahead.second;
            return frame - job.Frame > kCacheFrames && job.Done.load(std::memory_order_acquire);
        });
    });
}

bool SdlRenderer::KeepsLayersApart() const {
    return s->Deferred;
}

void SdlRenderer::Present() {
    if (s->Window) SDL_RenderPresent(s->Native);
}

Letterbox SdlRenderer::GameArea() const {
    return s->Area;
}
PixelSize SdlRenderer::ScreenSize() const {
    return s->Area.Size();
}

Vec2 SdlRenderer::WindowToScreen(Vec2 windowPoint) const {
    return render::WindowToScreen(windowPoint, s->WindowSize, s->Drawable, s->Area);
}

Vec2 SdlRenderer::NormalizedToScreen(Vec2 normalized) const {
    return WindowToScreen(
        {normalized.x * float(s->WindowSize.Width), normalized.y * float(s->WindowSize.Height)});
}

// ---- textures -------------------------------------------------------------------------------

TextureId SdlRenderer::LoadTexture(const std::string& path) {
    Entry entry;
    SDL_Surface* surface = nullptr;
    if (EndsWithSvg(path)) {
        entry.Document = ReadFileBytes(path).value_or(std::string());
        entry.Vector = true;
        entry.Path = path;
        // Most drawings are only ever drawn at other sizes: when the root states the size SDL_image
        // would rasterise it at, that raster waits until something draws it at that size.
        std::optional<PixelSize> stated = SvgDocumentSize(entry.Document);
        if (stated && stated->Width <= kMaxVectorSide && stated->Height <= kMaxVectorSide) {
            entry.Size = *stated;
            TextureId id = s->Keep(std::move(entry));
            return id ? id : MissingTexture();
        }
        RunAheadOfRaster();
        ++MutableStats().Rasters;
        surface = RasteriseDocument(entry.Document);
    } else {
        RunAheadOfRaster();
        surface = IMG_Load(path.c_str());
    }
    entry.Texture = UploadImage(s->Native, surface, path, entry.Size);
    if (!entry.Texture) return MissingTexture();
    TextureId id = s->Keep(std::move(entry));
    return id ? id : MissingTexture();
}

// Offscreen, before the first raster in the middle of a frame: what the frame drew so far runs
// first, while the raster is made (or, asked for ahead, finished) on the worker, so that a new
// picture's first frame is drawn in two parts, the rest when the frame ends. The frame goes on
// being recorded (see Flush). Not in the middle of a layer: run before its composite, it would be
// left out of the recording, and the next frame redrawn whole.
void SdlRenderer::RunAheadOfRaster() {
    if (s->Pending.empty() || s->Pending.back().Target || s->RanThisFrame) return;
    Flush(false, true);
}

// `id`, an SVG, as drawn at its document size: given the raster LoadTexture put off, or the
// placeholder (with the error LoadTexture would have logged) when SDL_image cannot make it.
TextureId SdlRenderer::DocumentRaster(TextureId id) {
    Entry* e = s->Textures.Find(id);
    if (!e || e->Texture) return id;
    if (e->Unreadable) return MissingTexture();
    RunAheadOfRaster();
    e = s->Textures.Find(id);
    SDL_Surface* surface = nullptr;
    if (!s->TakeAhead(*e, e->Size, surface)) {
        ++MutableStats().Rasters;
        surface = RasteriseDocument(e->Document);
    }
    PixelSize size;
    e->Texture = UploadImage(s->Native, surface, e->Path, size);
    if (!e->Texture) {
        e->Unreadable = true;
        return MissingTexture();
    }
    return id;
}

bool SdlRenderer::IsVector(TextureId id) const {
    const Entry* e = s->Textures.Find(id);
    return e && e->Vector;
}

TextureId SdlRenderer::ResolveVector(TextureId id, PixelSize drawn) {
    Entry* e = s->Textures.Find(id);
    if (!e || !e->Vector || e->Size.Empty()) return id;
    if (e->Unreadable) return MissingTexture();
    drawn = VectorRasterSize(e->Size, drawn);
    if (drawn == e->Size) return DocumentRaster(id);
    auto key = std::make_pair(drawn.Width, drawn.Height);
    if (auto it = e->Variants.find(key); it != e->Variants.end()) {
        it->second.LastUse = FrameNumber();
        return it->second.Texture;
    }
    RunAheadOfRaster();
    e = s->Textures.Find(id);
    SDL_Surface* surface = nullptr;
    if (!s->TakeAhead(*e, drawn, surface)) {
        ++MutableStats().Rasters;
        surface = RasteriseDocument(e->Document, drawn);
    }
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(s->Native, surface) : nullptr;
    PixelSize size = surface ? PixelSize{surface->w, surface->h} : PixelSize{};
    if (surface) SDL_FreeSurface(surface);
    if (!texture) {
        // A drawing SDL_image cannot read at all says so once, as the placeholder.
        std::string what = "render: cannot rasterise '" + e->Path + "' at " +
                           std::to_string(drawn.Width) + "x" + std::to_string(drawn.Height) +
                           "; drawn from its document size";
        TextureId fallback = DocumentRaster(id);
        if (fallback == id) s->ErrorOnce(what);
        return fallback;
    }
    SetSmooth(texture);
    std::string path = e->Path;  // Add may move the table's storage: no `e` after it
    TextureId variant = s->Keep(Entry{texture, size, false, false, path, {}, {}});
    if (!variant) return id;
    s->Textures.Find(id)->Variants[key] = {variant, FrameNumber()};
    return variant;
}

bool SdlRenderer::RastersAhead() const {
    return kRastersAhead;
}

void SdlRenderer::Foresee(TextureId id, PixelSize drawn) {
    Entry* e = s->Textures.Find(id);
    if (!kRastersAhead || !e || !e->Vector || e->Size.Empty() || e->Unreadable || drawn.Empty())
        return;
    const PixelSize size = VectorRasterSize(e->Size, drawn);
    const std::pair<int, int> key{size.Width, size.Height};
    const bool held = size == e->Size ? e->Texture != nullptr : e->Variants.count(key) > 0;
    if (held || e->Ahead.count(key)) return;
    // The document's own size is SDL_image's unsized raster, as DocumentRaster makes it.
    auto job = std::make_shared<RasterJob>(e->Document, size == e->Size ? PixelSize{} : size,
                                           FrameNumber());
    e->Ahead[key] = job;
    if (!s->Rasters) s->Rasters = std::make_unique<RasterWorker>();
    s->Rasters->Start(std::move(job));
}

TextureId SdlRenderer::CreateTexture(const Image& image) {
    if (image.Empty()) {
        log::Error("render: CreateTexture with an empty image; the placeholder is used");
        return MissingTexture();
    }
    SDL_Texture* texture = SDL_CreateTexture(
        s->Native, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.Width(), image.Height());
    if (!texture || SDL_UpdateTexture(texture, nullptr, image.Data(), image.Pitch()) != 0) {
        log::Error(std::string("render: cannot create a texture: ") + SDL_GetError() +
                   "; the placeholder is used");
        if (texture) SDL_DestroyTexture(texture);
        return MissingTexture();
    }
    SetSmooth(texture);
    TextureId id = s->Keep(Entry{texture, {image.Width(), image.Height()}});
    return id ? id : MissingTexture();
}

TextureId SdlRenderer::CreateRenderTarget(PixelSize size) {
    size.Width = std::clamp(size.Width, 1, kMaxTargetSide);
    size.Height = std::clamp(size.Height, 1, kMaxTargetSide);
    // Its texture comes when something is drawn into it (see Allocate and HoldInWindow).
    return s->Keep(Entry{nullptr, size, true});
}

std::optional<PixelSize> SdlRenderer::TextureSize(TextureId id) const {
    const Entry* e = s->Textures.Find(id);
    if (!e) return std::nullopt;
    return e->Size;
}

bool SdlRenderer::IsRenderTarget(TextureId id) const {
    const Entry* e = s->Textures.Find(id);
    return e && e->Target;
}

void SdlRenderer::ReleaseTexture(TextureId id) {
    for (const State::Command& c : s->Pending) {
        if (c.Target == id || c.Texture == id) {
            Flush(false, true);  // the frame so far still draws with it
            break;
        }
    }
    Entry* e = s->Textures.Find(id);
    if (!e) return;
    std::vector<TextureId> variants;
    for (auto& [key, variant] : e->Variants) variants.push_back(variant.Texture);
    if (e->Texture) SDL_DestroyTexture(e->Texture);
    s->Textures.Remove(id);
    for (TextureId v : variants) ReleaseTexture(v);
}

// ---- drawing --------------------------------------------------------------------------------

void SdlRenderer::SubmitTriangles(std::span<const Vertex> device, std::span<const int> indices,
                                  TextureId texture, BlendMode blend) {
    const bool now = !s->Deferred && !s->TargetEntry(RenderTarget());
    if (now) RunInWindow();  // what render targets were given goes first
    s->Vertices.resize(device.size());
    for (size_t i = 0; i < device.size(); ++i) {
        const Vertex& v = device[i];
        s->Vertices[i] = {{v.Position.x, v.Position.y}, ToSdl(v.Color), {v.Uv.x, v.Uv.y}};
    }
    if (blend == BlendMode::Erase && !s->CustomBlending) ++MutableStats().CpuPasses;
    if (now) {
        RunTriangles({}, indices, texture, blend);
        return;
    }
    State::Command c;
    c.Target = RenderTarget();
    c.Texture = texture;
    c.Blend = blend;
    c.FirstVertex = s->PendingVertices.size();
    c.VertexCount = s->Vertices.size();
    c.FirstIndex = s->PendingIndices.size();
    c.IndexCount = indices.size();
    s->PendingVertices.insert(s->PendingVertices.end(), s->Vertices.begin(), s->Vertices.end());
    s->PendingIndices.insert(s->PendingIndices.end(), indices.begin(), indices.end());
    Entry* into = s->TargetEntry(c.Target);
    c.Bounds = TriangleBounds(s->Vertices, indices, into ? into->Size : ScreenSize());
    const Entry* source = s->Textures.Find(texture);
    uint64_t key = Mix(Mix(Mix(kMixSeed, c.What), c.Target), blend);
    const size_t vertexBytes = s->Vertices.size() * sizeof(SDL_Vertex);
    if (source && source->Target) {
        c.Source = texture;
        c.SourceContent = source->Content;
        c.Unsourced = Mix(Mix(Mix(key, texture), indices.data(), indices.size_bytes()),
                          s->Vertices.data(), vertexBytes);
    }
    key = Mix(key, source ? source->Content : 0);
    c.Style = key;
    c.Shape = Mix(key, indices.data(), indices.size_bytes());
    c.Key = Mix(c.Shape, s->Vertices.data(), vertexBytes);
    if (into) {
        NoteDraw(*into, c.Shown(), s->Vertices, indices);
        if (blend != BlendMode::Erase) into->Recorded = Union(into->Recorded, c.Bounds);
    }
    s->Pending.push_back(c);
}

void SdlRenderer::DrawTriangles(std::span<const int> indices, TextureId texture, BlendMode blend) {
    // Erasing only lowers what is there, so it leaves the drawn bounds as they are.
    if (Entry* into = s->TargetEntry(s->ExecTarget); into && blend != BlendMode::Erase)
        into->Drawn = Union(into->Drawn, TriangleBounds(s->Vertices, indices, into->Size));
    if (s->Clipped && blend != BlendMode::Erase) indices = InsideClip(indices);
    if (indices.empty()) return;
    // Only now: a render target drawn from is made whole, which a draw clipped away entirely
    // need not pay for.
    const bool cpuErase = blend == BlendMode::Erase && !s->CustomBlending;
    if (!cpuErase && !Whole(texture)) return;
    SDL_Texture* native = s->NativeOf(texture);
    if (!native) native = s->White;  // null but in a window (see OpenWhite)
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (blend == BlendMode::Additive) mode = SDL_BLENDMODE_ADD;
    std::optional<SDL_Rect> clip;
    if (blend == BlendMode::Erase) {
        if (cpuErase) {
            EraseOnCpu(texture, indices);
            return;
        }
        mode = s->EraseMode;
        if (const Entry* into = s->TargetEntry(s->ExecTarget); into && !s->Clipped) {
            // Only where the target holds something: elsewhere it is transparent, and stays so.
            // A mask laid over a whole screen-sized layer then costs the layer's picture alone.
            if (Empty(into->Drawn)) return;
            clip = into->Drawn;
        }
    }
    if (mode == SDL_BLENDMODE_BLEND && ((!native && !s->CustomBlending) || native == s->White)) {
        DrawSplitByOpacity(indices, native);
        return;
    }
    if (native) {
        SDL_SetTextureBlendMode(native, mode);
    } else {
        SDL_SetRenderDrawBlendMode(s->Native, mode);
    }
    if (mode == SDL_BLENDMODE_BLEND && native && s->Surface && !s->CustomBlending) {
        BlendTextured(texture, indices);
        return;
    }
    if (clip) SDL_RenderSetClipRect(s->Native, &*clip);
    Geometry(native, indices);
    if (clip) SDL_RenderSetClipRect(s->Native, nullptr);
}

// The triangles of `indices` that can touch the clip, in order. Each costs SDL its set-up (and,
// blended, a scratch surface) even where the clip leaves nothing of it, and a clipped redraw of a
// big mesh touches few of them. A triangle whose rectangle partner (the one before or after it)
// reaches the clip is kept, so SDL sees the same pairs.
std::span<const int> SdlRenderer::InsideClip(std::span<const int> indices) {
    const PixelSize size = ExecSize();
    const size_t triangles = indices.size() / 3;
    auto reaches = [&](size_t t) {
        return !Empty(
            Intersect(TriangleBounds(s->Vertices, indices.subspan(t * 3, 3), size), s->Clip));
    };
    s->Kept.clear();
    bool previous = false, current = triangles > 0 && reaches(0);
    for (size_t t = 0; t < triangles; ++t) {
        bool next = t + 1 < triangles && reaches(t + 1);
        if (current || (previous && MayPair(s->Vertices, indices, t, t - 1)) ||
            (next && MayPair(s->Vertices, indices, t, t + 1))) {
            s->Kept.insert(s->Kept.end(), indices.begin() + static_cast<long>(t * 3),
                           indices.begin() + static_cast<long>(t * 3 + 3));
        }
        previous = current;
        current = next;
    }
    return s->Kept;
}

void SdlRenderer::Geometry(SDL_Texture* native, std::span<const int> indices) {
    if (s->Clipped) {
        GeometryInTiles(native, indices);
        return;
    }
    if (!s->Deferred) {
        RenderGeometry(native, indices);
        return;
    }
    // Drawn whole (a new picture), a sprawling triangle costs the software rasteriser its whole
    // bounding box all the same: the target itself is the clip its tiles are cut from.
    const PixelSize size = ExecSize();
    s->Clip = {0, 0, size.Width, size.Height};
    GeometryInTiles(native, indices);
    SDL_RenderSetClipRect(s->Native, nullptr);
}

void SdlRenderer::RenderGeometry(SDL_Texture* native, std::span<const int> indices) {
    if (SDL_RenderGeometry(s->Native, native, s->Vertices.data(),
                           static_cast<int>(s->Vertices.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0) {
        s->ErrorOnce(std::string("render: SDL_RenderGeometry failed: ") + SDL_GetError());
    }
}

// SDL's software rasteriser visits every pixel of a triangle's bounding box (within the clip),
// so a long thin wedge (a ray of a sunburst) crossing a redrawn area costs that whole area for a
// sliver of pixels. Such a triangle is drawn alone, once per tile of the clip it can touch, each
// time clipped to that tile: the same pixels, for a fraction of the visits. Triangles that SDL
// may pair into a rectangle with a neighbour stay in the run with it.
void SdlRenderer::GeometryInTiles(SDL_Texture* native, std::span<const int> indices) {
    const size_t triangles = indices.size() / 3;
    size_t start = 0;
    for (size_t t = 0; t < triangles; ++t) {
        if ((t > 0 && MayPair(s->Vertices, indices, t, t - 1)) ||
            (t + 1 < triangles && MayPair(s->Vertices, indices, t, t + 1)))
            continue;
        if (!TileTriangle(indices.subspan(t * 3, 3))) continue;
        if (t > start) RenderGeometry(native, indices.subspan(start * 3, (t - start) * 3));
        for (const SDL_Rect& tile : s->Tiles) {
            SDL_RenderSetClipRect(s->Native, &tile);
            RenderGeometry(native, indices.subspan(t * 3, 3));
        }
        SDL_RenderSetClipRect(s->Native, &s->Clip);
        start = t + 1;
    }
    if (triangles > start) RenderGeometry(native, indices.subspan(start * 3));
}

// True when triangle `one` is cheaper drawn by tiles, which are left in Tiles: the tiles of the
// clip it can touch visit less than half the pixels its bounding box does.
bool SdlRenderer::TileTriangle(std::span<const int> one) {
    constexpr int kTile = 32;
    constexpr long kWorthTiling = 8L * kTile * kTile;
    auto area = [](const SDL_Rect& r) { return long(r.w) * r.h; };
    const SDL_Rect box = Intersect(TriangleBounds(s->Vertices, one, ExecSize()), s->Clip);
    const long whole = area(box);
    if (whole < kWorthTiling) return false;
    SDL_FPoint p[3];
    for (size_t k = 0; k < 3; ++k) p[k] = s->Vertices[static_cast<size_t>(one[k])].position;
    const float turn =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (!std::isfinite(turn) || turn == 0) return false;
    // A tile can hold a pixel of the triangle unless, grown by a margin for the rasteriser's
    // rounding, it lies wholly outside one of its edges.
    auto misses = [&](const SDL_Rect& tile) {
        constexpr float kMargin = 2;
        const float xs[2] = {float(tile.x) - kMargin, float(tile.x + tile.w) + kMargin};
        const float ys[2] = {float(tile.y) - kMargin, float(tile.y + tile.h) + kMargin};
        for (size_t k = 0; k < 3; ++k) {
            const SDL_FPoint a = p[k], b = p[(k + 1) % 3];
            bool outside = true;
            for (float x : xs) {
                for (float y : ys) {
                    if (((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) * turn >= 0)
                        outside = false;
                }
            }
            if (outside) return true;
        }
        return false;
    };
    s->Tiles.clear();
    long visited = 0;
    // Tiles on a grid fixed to the target, so a still triangle gets the same ones every frame.
    const int x0 = box.x / kTile * kTile, y0 = box.y / kTile * kTile;
    for (int y = y0; y < box.y + box.h; y += kTile) {
        for (int x = x0; x < box.x + box.w; x += kTile) {
            const SDL_Rect tile = Intersect({x, y, kTile, kTile}, box);
            if (Empty(tile) || misses(tile)) continue;
            s->Tiles.push_back(tile);
            visited += area(tile);
        }
    }
    return 2 * visited < whole;
}

// Opaque colour over anything is that colour, so blending an opaque triangle changes no pixel;
// but the software renderer fills every blended triangle into a scratch surface of its bounding
// box and blits that back, which for a large mesh costs most of the frame. So the mesh goes in
// runs, in its own order: opaque runs without blending, the others blended. In a window the
// same for untextured triangles (`white`, the white pixel): a GPU driver blending reads what lies
// beneath every pixel, and a software GL filling a backdrop several screens deep (an animated
// scene drawn as one skeleton) spends a third of the frame on it.
void SdlRenderer::DrawSplitByOpacity(std::span<const int> indices, SDL_Texture* white) {
    auto opaque = [&](size_t triangle) {
        for (size_t k = 0; k < 3; ++k) {
            if (s->Vertices[static_cast<size_t>(indices[triangle * 3 + k])].color.a != 255)
                return false;
        }
        return true;
    };
    const size_t triangles = indices.size() / 3;
    for (size_t start = 0; start < triangles;) {
        bool runOpaque = opaque(start);
        size_t end = start + 1;
        while (end < triangles && opaque(end) == runOpaque) ++end;
        const SDL_BlendMode mode = runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (white) {
            SDL_SetTextureBlendMode(white, mode);
        } else {
            SDL_SetRenderDrawBlendMode(s->Native, mode);
        }
        if (runOpaque && s->Surface) {
            FillSolid(indices.subspan(start * 3, (end - start) * 3));
        } else {
            Geometry(white, indices.subspan(start * 3, (end - start) * 3));
        }
        start = end;
    }
}

// Where a CPU fill of `indices` draws: the output's pixels in place, or those of a render target
// within the fill's clip, read back (ARGB8888 words) and written again by CloseCanvas, exactly.
// False when the fill can draw nothing there.
struct SdlRenderer::CpuCanvas {
    Uint32* Pixels = nullptr;
    int Pitch = 0;
    SDL_Point Origin{0, 0};  // the target pixel at Pixels
    SDL_Rect Clip{0, 0, 0, 0};
    bool Held = false;  // Pixels are those of Copy, to be written back
    Image Copy;
};

// Opaque triangles, offscreen: SDL visits every pixel of each one's bounding box, in a mesh many
// deep, where FillSolidTriangle fills the rows it covers (onto the output in place, into a render
// target through a CpuCanvas: a stroke drawn into a mask). Those SDL may pair into a rectangle
// with a neighbour, and those of several colours, go to SDL as before, in order; into a render
// target, so does everything from the first of them on.
void SdlRenderer::FillSolid(std::span<const int> indices) {
    const size_t triangles = indices.size() / 3;
    auto corner = [&](size_t t, size_t k) -> const SDL_Vertex& {
        return s->Vertices[static_cast<size_t>(indices[t * 3 + k])];
    };
    FillOnCpu(nullptr, indices, [&](size_t t, const CpuCanvas& canvas, auto&& before) -> size_t {
        // Two halves of a rectangle on whole pixels: the same pixels, as a rectangle or as two
        // triangles (see WholePixelHalves), so they are filled as triangles too.
        const bool halves = t + 1 < triangles && WholePixelHalves(s->Vertices, indices, t) &&
                            !(t > 0 && MayPair(s->Vertices, indices, t, t - 1)) &&
                            !(t + 2 < triangles && MayPair(s->Vertices, indices, t + 1, t + 2));
        const bool ours =
            (halves || !((t > 0 && MayPair(s->Vertices, indices, t, t - 1)) ||
                         (t + 1 < triangles && MayPair(s->Vertices, indices, t, t + 1)))) &&
            OneColour(corner(t, 0), corner(t, 1), corner(t, 2));
        if (!ours) return 0;
        before();
        const size_t count = halves ? 2 : 1;
        for (size_t u = t; u < t + count; ++u) {
            // Nothing drawn when the first fails: both halves fail alike (one colour, one
            // rectangle).
            if (!FillSolidTriangle(canvas.Pixels, canvas.Pitch, canvas.Origin, canvas.Clip,
                                   corner(u, 0), corner(u, 1), corner(u, 2)))
                return 0;
        }
        return count;
    });
}

// Runs triangles drawn on the CPU among those SDL draws, in their order. `fill(t, canvas,
// before)` draws triangle t (and those after it that it takes along) into `canvas` and returns
// how many it drew, or 0 to leave t to SDL; it calls `before()` once it is about to write, so
// that the triangles ahead of t and what SDL still holds are drawn first. Into a render target
// the canvas is a copy of its pixels, so the first triangle left to SDL sends it and everything
// after it to SDL, once the copy is written back.
template <typename Fill>
void SdlRenderer::FillOnCpu(SDL_Texture* native, std::span<const int> indices, Fill&& fill) {
    const size_t triangles = indices.size() / 3;
    CpuCanvas canvas;
    if (!OpenCanvas(indices, canvas)) return;
    size_t start = 0;    // the first triangle not drawn yet
    bool queued = true;  // SDL may hold draws not yet run
    auto toSdl = [&](size_t end) {
        if (end > start) {
            Geometry(native, indices.subspan(start * 3, (end - start) * 3));
            queued = true;
        }
        start = end;
    };
    size_t t = 0;
    auto before = [&] {
        if (canvas.Held) return;
        toSdl(t);
        if (queued) SDL_RenderFlush(s->Native);  // what SDL holds goes first
        queued = false;
    };
    while (t < triangles) {
        const size_t drawn = fill(t, static_cast<const CpuCanvas&>(canvas), before);
        if (drawn == 0 && canvas.Held) break;  // the rest goes to SDL once the pixels are back
        t += drawn == 0 ? 1 : drawn;
        if (drawn != 0) start = t;
    }
    CloseCanvas(canvas);
    toSdl(triangles);
}

bool SdlRenderer::OpenCanvas(std::span<const int> indices, CpuCanvas& canvas) {
    Entry* into = s->TargetEntry(s->ExecTarget);
    canvas.Clip = {0, 0, s->Surface->w, s->Surface->h};
    if (into) {
        canvas.Clip =
            into->Windowed ? into->Window : SDL_Rect{0, 0, into->Size.Width, into->Size.Height};
        canvas.Clip = Intersect(canvas.Clip, TriangleBounds(s->Vertices, indices, into->Size));
    }
    if (s->Clipped) canvas.Clip = Intersect(canvas.Clip, s->Clip);
    if (Empty(canvas.Clip)) return false;
    if (!into) {
        canvas.Pixels = static_cast<Uint32*>(s->Surface->pixels);
        canvas.Pitch = s->Surface->pitch;
        return true;
    }
    canvas.Copy = ReadNative(canvas.Clip);
    canvas.Pixels = reinterpret_cast<Uint32*>(canvas.Copy.Data());
    canvas.Pitch = canvas.Copy.Pitch();
    canvas.Origin = {canvas.Clip.x, canvas.Clip.y};
    canvas.Held = true;
    return true;
}

void SdlRenderer::CloseCanvas(CpuCanvas& canvas) {
    if (!canvas.Held) return;
    WriteNative(canvas.Copy, canvas.Clip);
    canvas.Held = false;
}

// Blended textured triangles, offscreen: SDL visits every pixel of each one's bounding box with
// two divisions a pixel, where BlendTexturedTriangle blends the rows it covers (a picture's quad,
// redrawn where a character moves behind it, is visited twice otherwise). Onto the output they
// are blended in place; into a render target, in its clip read back and written again, exactly.
// Textured with pictures only (a render target's own pixels change as it is drawn); triangles of
// several colours go to SDL as before, in order, and into a render target so does everything
// from the first one on.
void SdlRenderer::BlendTextured(TextureId texture, std::span<const int> indices) {
    SDL_Texture* native = s->NativeOf(texture);
    const std::vector<Uint32>* read = PictureTexels(texture);
    if (!read) {
        Geometry(native, indices);
        return;
    }
    const PixelSize size = s->Textures.Find(texture)->Size;
    const Texels texels{read->data(), size.Width, size.Height};
    FillOnCpu(native, indices, [&](size_t t, const CpuCanvas& canvas, auto&& before) -> size_t {
        const SDL_Vertex& v0 = s->Vertices[static_cast<size_t>(indices[t * 3])];
        const SDL_Vertex& v1 = s->Vertices[static_cast<size_t>(indices[t * 3 + 1])];
        const SDL_Vertex& v2 = s->Vertices[static_cast<size_t>(indices[t * 3 + 2])];
        before();
        return BlendTexturedTriangle(canvas.Pixels, canvas.Pitch, canvas.Origin, canvas.Clip,
                                     texels, v0, v1, v2)
                   ? 1
                   : 0;
    });
}

// The pixels of picture `id` as SDL samples them, read back the first time (a copy onto a scratch
// target, unblended, which is exact); none for render targets, pictures SDL would tint on that
// copy, and those it cannot read.
const std::vector<Uint32>* SdlRenderer::PictureTexels(TextureId id) {
    Entry* e = s->Textures.Find(id);
    if (!e || e->Target || !e->Texture) return nullptr;
    const PixelSize size = e->Size;
    if (e->TexelsOf != e->Texture) {
        e->Texels.clear();
        e->TexelsOf = e->Texture;
        Uint8 r = 0, g = 0, b = 0, a = 0;
        int w = 0, h = 0;
        SDL_GetTextureColorMod(e->Texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(e->Texture, &a);
        if ((r & g & b & a) != 255 || SDL_QueryTexture(e->Texture, nullptr, nullptr, &w, &h) != 0 ||
            w != size.Width || h != size.Height || w <= 0 || h <= 0)
            return nullptr;
        SDL_Texture* scratch =
            SDL_CreateTexture(s->Native, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scratch) return nullptr;
        std::vector<Uint32> pixels(size_t(w) * size_t(h));
        SDL_SetRenderTarget(s->Native, scratch);
        SDL_RenderSetClipRect(s->Native, nullptr);
        SDL_SetTextureBlendMode(e->Texture, SDL_BLENDMODE_NONE);
        const bool read = SDL_RenderCopy(s->Native, e->Texture, nullptr, nullptr) == 0 &&
                          SDL_RenderReadPixels(s->Native, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               pixels.data(), w * int(sizeof(Uint32))) == 0;
        SDL_SetTextureBlendMode(e->Texture, SDL_BLENDMODE_BLEND);
        SDL_DestroyTexture(scratch);
        BindExec();
        if (read) e->Texels = std::move(pixels);
    }
    return e->Texels.empty() ? nullptr : &e->Texels;
}

// ---- CPU passes -----------------------------------------------------------------------------
//
// The software renderer has no blend mode that lowers the destination's alpha, nor one for
// premultiplied colour. These passes do the same arithmetic on read-back pixels, so a frame
// rendered offscreen matches one rendered in a window. They read and write a target's pixels as
// ARGB8888, its own format, which SDL copies without converting: as bytes that is blue, green,
// red, alpha, which the passes take for an Rgba8 with red and blue swapped. They treat every
// colour channel alike, so the result is the same.

Image SdlRenderer::ReadNative(PixelSize size) {
    Image image(size.Width, size.Height);
    if (SDL_RenderReadPixels(s->Native, nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(),
                             image.Pitch()) != 0) {
        s->ErrorOnce(std::string("render: cannot read pixels: ") + SDL_GetError());
    }
    return image;
}

// `area` is in viewport coordinates, as drawing is; the read-back takes target coordinates. The
// pixels are ARGB8888 words (see above).
Image SdlRenderer::ReadNative(const SDL_Rect& area) {
    Image image(area.w, area.h);
    SDL_Rect viewport;
    SDL_RenderGetViewport(s->Native, &viewport);
    SDL_Rect read{area.x + viewport.x, area.y + viewport.y, area.w, area.h};
    if (SDL_RenderReadPixels(s->Native, &read, SDL_PIXELFORMAT_ARGB8888, image.Data(),
                             image.Pitch()) != 0) {
        s->ErrorOnce(std::string("render: cannot read pixels: ") + SDL_GetError());
    }
    return image;
}

// Replaces the pixels of `area` of the current target with `image` (the area's size, ARGB8888
// words).
void SdlRenderer::WriteNative(const Image& image, const SDL_Rect& area) {
    // One upload texture, grown to the largest area so far, of which the area's corner is used:
    // re-creating one per area size would cost more than the copy, and a full-target one would
    // hold 8 MiB for a cut-out the size of a hand.
    PixelSize need{std::max(area.w, s->Upload.Size.Width), std::max(area.h, s->Upload.Size.Height)};
    if (!s->Scratch(s->Upload, need, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING)) return;
    SDL_Rect corner{0, 0, area.w, area.h};
    SDL_UpdateTexture(s->Upload.Texture, &corner, image.Data(), image.Pitch());
    SDL_SetTextureBlendMode(s->Upload.Texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(s->Native, s->Upload.Texture, &corner, &area);
}

void SdlRenderer::EraseOnCpu(TextureId eraserId, std::span<const int> indices) {
    PixelSize size = ExecSize();
    // Only where the eraser can reach (its triangles and, for a mask drawn into a render target,
    // what was drawn into it) and, on a layer, where something was drawn: elsewhere the pass
    // would leave every pixel as it is.
    SDL_Rect area = TriangleBounds(s->Vertices, indices, size);
    if (const Entry* mask = s->TargetEntry(eraserId))
        area = Intersect(area, MappedBounds(s->Vertices, indices, mask->Size, mask->Drawn, size));
    if (const Entry* into = s->TargetEntry(s->ExecTarget)) area = Intersect(area, into->Drawn);
    if (s->Clipped) area = Intersect(area, s->Clip);
    if (Empty(area)) return;
    if (!Whole(eraserId)) return;  // only once there is something to erase: see DrawTriangles
    // 1. Where does the eraser cover?
    Image coverage;
    SDL_Point shift{};
    const Entry* mask = s->TargetEntry(eraserId);
    if (const std::optional<SDL_Rect> copied =
            mask ? UprightCopy(s->Vertices, indices, mask->Size, shift) : std::nullopt) {
        // A mask laid on texel for pixel: its own alpha, read straight from it. SDL's textured
        // triangles would sample it up to tens of texels astray on a full-size screen (their
        // texture arithmetic overflows), putting the cut beside the stroke.
        coverage = Image(area.w, area.h);
        const SDL_Rect from = Intersect(area, *copied);
        if (!Empty(from)) {
            if (!BindNative(eraserId)) return;
            SDL_RenderSetClipRect(s->Native, nullptr);
            const Image texels =
                ReadNative(SDL_Rect{from.x - shift.x, from.y - shift.y, from.w, from.h});
            for (int y = 0; y < from.h; ++y) {
                std::memcpy(coverage.Data() + size_t(from.y - area.y + y) * size_t(area.w) +
                                size_t(from.x - area.x),
                            texels.Data() + size_t(y) * size_t(from.w),
                            size_t(from.w) * sizeof(Rgba8));
            }
        }
    } else if (!CoverageDrawn(eraserId, indices, area, coverage)) {
        return;
    }
    // 2. Scale the target by what is left uncovered.
    BindExec();
    Image pixels = ReadNative(area);
    Rgba8* p = pixels.Data();
    const Rgba8* c = coverage.Data();
    const size_t count = static_cast<size_t>(pixels.Width()) * pixels.Height();
    for (size_t i = 0; i < count; ++i) {
        unsigned keep = 255u - c[i].a;
        if (keep == 255u) continue;
        p[i] = {uint8_t((p[i].r * keep + 127) / 255), uint8_t((p[i].g * keep + 127) / 255),
                uint8_t((p[i].b * keep + 127) / 255), uint8_t((p[i].a * keep + 127) / 255)};
    }
    WriteNative(pixels, area);
}

// Where `indices`, textured with `eraserId`, cover `area` of the target: their alpha, drawn
// normally over transparent.
bool SdlRenderer::CoverageDrawn(TextureId eraserId, std::span<const int> indices,
                                const SDL_Rect& area, Image& coverage) {
    SDL_Texture* eraser = s->NativeOf(eraserId);
    if (!s->Scratch(s->Coverage, ExecSize(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET))
        return false;
    SDL_SetRenderTarget(s->Native, s->Coverage.Texture);
    SDL_SetRenderDrawColor(s->Native, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(s->Native, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(s->Native, &area);
    SDL_RenderSetClipRect(s->Native, &area);  // the rasteriser skips the rest of the triangles
    if (eraser) {
        SDL_SetTextureBlendMode(eraser, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(s->Native, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(s->Native, eraser, s->Vertices.data(), static_cast<int>(s->Vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    SDL_RenderSetClipRect(s->Native, nullptr);
    coverage = ReadNative(area);
    return true;
}

void SdlRenderer::CompositeLayer(TextureId layer, float opacity) {
    if (!s->Textures.Find(layer)) return;
    if (!s->CustomBlending) ++MutableStats().CpuPasses;
    if (!s->Deferred && !s->TargetEntry(RenderTarget())) {
        RunInWindow();
        RunComposite({}, layer, opacity);
        return;
    }
    State::Command c;
    c.What = State::Command::Kind::Composite;
    c.Target = RenderTarget();
    c.Texture = layer;
    c.Opacity = opacity;
    Entry* into = s->TargetEntry(c.Target);
    const Entry* content = s->TargetEntry(layer);
    PixelSize size = into ? into->Size : ScreenSize();
    c.Bounds = SDL_Rect{0, 0, size.Width, size.Height};
    if (content) c.Bounds = Intersect(c.Bounds, content->Recorded);
    // The layer's own draws are recorded with their bounds, so the key leaves its content out:
    // where they are the same as last frame, the composite gives the same pixels too.
    c.Key = Mix(Mix(Mix(Mix(kMixSeed, c.What), c.Target), layer), opacity);
    if (content) {
        c.Source = layer;
        c.SourceContent = content->Content;
        c.Unsourced = c.Key;
    }
    if (into) {
        NoteDraw(*into, {Mix(c.Key, content ? content->Content : 0), 0, c.Bounds});
        into->Recorded = Union(into->Recorded, c.Bounds);
    }
    s->Pending.push_back(c);
}

void SdlRenderer::DrawLayer(TextureId layer, float opacity) {
    SDL_Texture* native = s->NativeOf(layer);
    if (!native) return;
    uint8_t alpha = static_cast<uint8_t>(std::lround(Clamp01(opacity) * 255.0f));
    PixelSize size = ExecSize();
    // What the layer holds: nothing outside the bounds drawn into it since it was cleared.
    SDL_Rect area{0, 0, size.Width, size.Height};
    if (const Entry* content = s->TargetEntry(layer)) area = Intersect(area, content->Drawn);
    if (Entry* into = s->TargetEntry(s->ExecTarget)) into->Drawn = Union(into->Drawn, area);
    if (s->Clipped) area = Intersect(area, s->Clip);
    if (s->CustomBlending) {
        // Premultiplied content: scaling colour and alpha alike by the opacity stays exact.
        // Only where the layer holds something: elsewhere it is transparent and leaves the
        // target as it is, so a cut-out the size of a cloud costs a cloud, not a screen.
        if (Empty(area)) return;
        SDL_SetTextureBlendMode(native, s->PremultipliedMode);
        SDL_SetTextureColorMod(native, alpha, alpha, alpha);
        SDL_SetTextureAlphaMod(native, alpha);
        const Entry* content = s->TargetEntry(layer);
        SDL_RenderSetClipRect(s->Native, &area);
        SDL_RenderCopy(s->Native, native, nullptr,
                       content && content->Windowed ? &content->Window : nullptr);
        SDL_RenderSetClipRect(s->Native, s->Clipped ? &s->Clip : nullptr);
        SDL_SetTextureColorMod(native, 255, 255, 255);
        SDL_SetTextureAlphaMod(native, 255);
        return;
    }
    if (Empty(area)) return;
    if (!BindNative(layer)) return;
    Image content = ReadNative(area);
    BindExec();
    // Premultiplied "over", as the custom blend does: the layer's colour already carries its
    // alpha, and additive light in it has colour without alpha, so no unpremultiplying.
    const unsigned op = alpha;
    auto mix = [op](unsigned s0, unsigned d0, unsigned keep) {
        return uint8_t(std::min(255u, (s0 * op + d0 * keep + 127) / 255));
    };
    auto over = [&](const Rgba8& l, Rgba8 d) {
        unsigned keep = 255u - (l.a * op + 127) / 255;
        return Rgba8{mix(l.r, d.r, keep), mix(l.g, d.g, keep), mix(l.b, d.b, keep),
                     mix(l.a, d.a, keep)};
    };
    const Rgba8* src = content.Data();
    if (!s->ExecTarget && s->Surface) {
        // Onto the offscreen output: its own pixels, in place, once SDL has drawn what it holds.
        SDL_RenderFlush(s->Native);
        auto* rows = static_cast<unsigned char*>(s->Surface->pixels);
        for (int y = 0; y < area.h; ++y) {
            auto* out = reinterpret_cast<Rgba8*>(rows + static_cast<ptrdiff_t>(area.y + y) *
                                                            s->Surface->pitch) +
                        area.x;
            for (int x = 0; x < area.w; ++x, ++src) {
                if ((src->a | src->r | src->g | src->b) != 0) out[x] = over(*src, out[x]);
            }
        }
        return;
    }
    Image pixels = ReadNative(area);
    Rgba8* dst = pixels.Data();
    const size_t count = static_cast<size_t>(pixels.Width()) * pixels.Height();
    for (size_t i = 0; i < count; ++i) {
        if ((src[i].a | src[i].r | src[i].g | src[i].b) != 0) dst[i] = over(src[i], dst[i]);
    }
    WriteNative(pixels, area);
}

// ---- targets and read-back ------------------------------------------------------------------

void SdlRenderer::BindTarget(TextureId id) {
    if (s->Deferred) return;
    // In a window a target without a texture is bound when something is drawn into it.
    const Entry* e = s->TargetEntry(id);
    if (!e || e->Texture) BindNative(id);
}

// In a window, the render target being drawn into (ExecTarget) gets its texture with the first
// draw into it, holding only `area` of it (nullptr: all of it; empty: nothing), and grows as later
// draws reach further, keeping what it holds when `keep`. A mask that no level of the run
// scratches and a layer holding one stroke then cost what they hold, not a screen each. False
// when the draw has nothing to do (a target without a texture holds nothing to clear or erase)
// or SDL cannot make the texture.
bool SdlRenderer::HoldInWindow(const SDL_Rect* area, bool keep) {
    Entry* e = s->TargetEntry(s->ExecTarget);
    if (!e) return true;  // the screen
    if (area && Empty(*area)) return e->Texture != nullptr;
    SDL_Texture* before = e->Texture;
    // Nothing drawn since the last clear: the old pixels are not needed.
    if (!s->Allocate(*e, area, !keep || Empty(e->Drawn))) return false;
    return e->Texture == before || BindNative(s->ExecTarget);
}

bool SdlRenderer::BindNative(TextureId id) {
    Entry* e = s->TargetEntry(id);
    if (e && !e->Texture && !s->Allocate(*e, nullptr, true)) return false;
    SDL_SetRenderTarget(s->Native, e ? e->Texture : nullptr);
    if (e && e->Windowed) {
        // Drawing keeps the target's coordinates; the texture holds its window of them.
        SDL_Rect area{-e->Window.x, -e->Window.y, e->Size.Width, e->Size.Height};
        SDL_RenderSetViewport(s->Native, &area);
    } else if (!e && s->Window) {
        SDL_Rect area{s->Area.X, s->Area.Y, s->Area.Width, s->Area.Height};
        SDL_RenderSetViewport(s->Native, &area);
    }
    return true;
}

// Makes the texture of `id`, if a render target, hold all of it (to be drawn from or read);
// the target being drawn is bound again. False when it cannot.
bool SdlRenderer::Whole(TextureId id) {
    Entry* e = s->TargetEntry(id);
    if (!e || (e->Texture && !e->Windowed)) return true;
    bool ok = s->Allocate(*e, nullptr, false);
    return BindExec() && ok;
}

bool SdlRenderer::BindExec() {
    if (Entry* e = s->TargetEntry(s->ExecTarget)) {
        State::Need* need = nullptr;
        for (State::Need& n : s->Needs) {
            if (n.Target == s->ExecTarget) need = &n;
        }
        if (!s->Allocate(*e, need ? &need->Area : nullptr, need && need->Fresh)) return false;
        if (need) need->Fresh = false;  // from now on it holds this run's drawing
    }
    if (!BindNative(s->ExecTarget)) return false;
    // Set every time: SDL gives the screen back the clip it had when another target was bound.
    SDL_RenderSetClipRect(s->Native, s->Clipped ? &s->Clip : nullptr);
    return true;
}

PixelSize SdlRenderer::ExecSize() const {
    const Entry* e = s->Textures.Find(s->ExecTarget);
    return e && e->Target ? e->Size : ScreenSize();
}

void SdlRenderer::ClearTarget(aha::Color color) {
    SDL_Color c = ToSdl(color);
    if (!s->Deferred && !s->TargetEntry(RenderTarget())) {
        RunInWindow();
        RunClear({}, c);
        return;
    }
    State::Command cmd;
    cmd.What = State::Command::Kind::Clear;
    cmd.Target = RenderTarget();
    cmd.Color = c;
    Entry* into = s->TargetEntry(cmd.Target);
    PixelSize size = into ? into->Size : ScreenSize();
    SDL_Rect full{0, 0, size.Width, size.Height};
    bool transparent = (c.r | c.g | c.b | c.a) == 0;
    cmd.Key = Mix(Mix(Mix(Mix(kMixSeed, cmd.What), cmd.Target), c), size);
    // A layer shows through its composite, whose bounds are those of what the layer holds.
    cmd.Bounds = into && transparent ? SDL_Rect{0, 0, 0, 0} : full;
    if (into) {
        ResetContent(*into, cmd.Key, cmd.Bounds);
        into->Recorded = cmd.Bounds;
    }
    s->Pending.push_back(cmd);
}

void SdlRenderer::DrawClear(SDL_Color c) {
    SDL_SetRenderDrawColor(s->Native, c.r, c.g, c.b, c.a);
    if (Entry* into = s->TargetEntry(s->ExecTarget)) {
        bool transparent = (c.r | c.g | c.b | c.a) == 0;
        const SDL_Rect drawn = into->Drawn;
        into->Drawn = transparent ? SDL_Rect{0, 0, 0, 0}
                                  : SDL_Rect{0, 0, into->Size.Width, into->Size.Height};
        if (transparent && !s->Clipped) {
            // A target is transparent outside what was drawn into it since its last clear: a
            // mask cleared every frame for a short stroke clears the stroke, not 8 MiB.
            if (Empty(drawn)) return;
            SDL_SetRenderDrawBlendMode(s->Native, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(s->Native, &drawn);
            return;
        }
    }
    const bool bars = !(s->Area == Letterbox{0, 0, s->Drawable.Width, s->Drawable.Height});
    if (s->Clipped || (!s->ExecTarget && s->Window && bars)) {
        // SDL_RenderClear ignores the viewport and the clip; the bars must stay black and a
        // clipped redraw keeps what lies outside. Without bars a clear is the same picture, and
        // in a window it costs the GPU driver no drawing state of its own.
        SDL_SetRenderDrawBlendMode(s->Native, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(s->Native, s->Clipped ? &s->Clip : nullptr);
    } else {
        SDL_RenderClear(s->Native);
    }
}

void SdlRenderer::ClearOutsideScreen() {
    if (!s->Window) return;
    SDL_SetRenderDrawColor(s->Native, 0, 0, 0, 255);
    SDL_RenderClear(s->Native);
}

Image SdlRenderer::ReadPixels() {
    if (s->Deferred) {
        // Only the screen may be drawn clipped: a target is read whole.
        Flush(false, !RenderTarget());
        if (Entry* e = s->TargetEntry(RenderTarget()); e && !s->Allocate(*e, nullptr, false))
            return Image(e->Size.Width, e->Size.Height);
        BindNative(RenderTarget());
        SDL_RenderSetClipRect(s->Native, nullptr);
    } else if (RunInWindow(), s->ExecTarget = RenderTarget(); !HoldInWindow(nullptr, true)) {
        return Image(TargetSize().Width, TargetSize().Height);
    }
    return ReadNative(TargetSize());
}

// ---- recorded frames ------------------------------------------------------------------------

// In a window, draws onto the screen run at once (RunNow) and those into render targets are
// recorded, with the content keys offscreen frames use, until something draws from a target,
// reads it or a frame begins. A target whose recorded draws come to the content its texture
// already shows is not drawn again: a cut-out layer whose picture and mask are as they were
// last frame costs its composite alone, not a clear, a picture and an erase of its size.
void SdlRenderer::RunInWindow() {
    if (s->Pending.empty()) return;
    if (s->TargetsReset.exchange(false)) {
        // Nor transparent where nothing was drawn: the next clear clears them whole.
        s->Textures.ForEach([](TextureId, Entry& e) {
            e.Held = 0;
            if (e.Target && e.Texture) e.Drawn = {0, 0, e.Size.Width, e.Size.Height};
        });
    }
    std::vector<TextureId> targets, unchanged;
    for (const State::Command& c : s->Pending) {
        if (std::find(targets.begin(), targets.end(), c.Target) == targets.end())
            targets.push_back(c.Target);
    }
    for (TextureId t : targets) {
        const Entry* e = s->TargetEntry(t);
        if (!e || !e->Texture || e->Held == 0 || e->Held != e->Content) continue;
        // Unless a draw reads it before its last draw: that one needs it as it was part way.
        size_t last = 0;
        for (size_t i = 0; i < s->Pending.size(); ++i) {
            if (s->Pending[i].Target == t) last = i;
        }
        bool readBefore = false;
        for (size_t i = 0; i < last; ++i) readBefore = readBefore || s->Pending[i].Texture == t;
        if (!readBefore) unchanged.push_back(t);
    }
    for (const State::Command& c : s->Pending) {
        if (!s->TargetEntry(c.Target) ||
            std::find(unchanged.begin(), unchanged.end(), c.Target) != unchanged.end())
            continue;
        BindTarget(c.Target);
        if (c.What == State::Command::Kind::Triangles) {
            auto from = s->PendingVertices.begin() + static_cast<long>(c.FirstVertex);
            s->Vertices.assign(from, from + static_cast<long>(c.VertexCount));
            RunTriangles(c.Target, std::span(s->PendingIndices).subspan(c.FirstIndex, c.IndexCount),
                         c.Texture, c.Blend);
        } else if (c.What == State::Command::Kind::Clear) {
            RunClear(c.Target, c.Color);
        } else {
            RunComposite(c.Target, c.Texture, c.Opacity);
        }
    }
    for (TextureId t : targets) {
        if (Entry* e = s->TargetEntry(t)) e->Held = e->Content;
    }
    s->Pending.clear();
    s->PendingVertices.clear();
    s->PendingIndices.clear();
    BindTarget(RenderTarget());
}

// In a window, the draws run on `onto` (bound), whose texture is given what they reach first.
// Triangles take their vertices from Vertices.
void SdlRenderer::RunTriangles(TextureId onto, std::span<const int> indices, TextureId texture,
                               BlendMode blend) {
    s->ExecTarget = onto;
    // Erasing only lowers what is there: it needs no more of a target than it holds.
    SDL_Rect area{0, 0, 0, 0};
    if (const Entry* into = s->TargetEntry(onto); into && blend != BlendMode::Erase)
        area = TriangleBounds(s->Vertices, indices, into->Size);
    if (HoldInWindow(&area, true)) DrawTriangles(indices, texture, blend);
}

void SdlRenderer::RunClear(TextureId onto, const SDL_Color& c) {
    s->ExecTarget = onto;
    // A target without a texture is transparent already; any other colour needs all of it.
    const bool transparent = (c.r | c.g | c.b | c.a) == 0;
    if (HoldInWindow(transparent ? &kNothing : nullptr, false)) DrawClear(c);
}

void SdlRenderer::RunComposite(TextureId onto, TextureId layer, float opacity) {
    s->ExecTarget = onto;
    const Entry* content = s->TargetEntry(layer);
    if (content && !content->Texture) return;  // nothing was drawn into it: transparent
    SDL_Rect area = content ? content->Drawn : SDL_Rect{0, 0, 0, 0};
    if (HoldInWindow(content ? &area : nullptr, true)) DrawLayer(layer, opacity);
}

// Which targets a redraw may clip: the screen, and layers of it (render targets cleared before
// anything else in the frame, then only composited onto the screen or another such layer, at
// the same pixels). Any other target is drawn whole, in order, as recorded.
std::vector<TextureId> SdlRenderer::ClippableTargets() const {
    using Kind = State::Command::Kind;
    std::vector<TextureId> candidates;
    for (const State::Command& c : s->Pending) {
        if (c.What == Kind::Composite &&
            std::find(candidates.begin(), candidates.end(), c.Texture) == candidates.end())
            candidates.push_back(c.Texture);
    }
    auto qualifies = [&](TextureId layer) {
        bool first = true;
        for (const State::Command& c : s->Pending) {
            if (c.What == Kind::Triangles && c.Texture == layer) return false;
            if (c.Target == layer && first) {
                if (c.What != Kind::Clear) return false;
                first = false;
            }
        }
        return true;
    };
    std::erase_if(candidates, [&](TextureId layer) { return !qualifies(layer); });
    std::vector<TextureId> out{TextureId{}};
    for (bool grew = true; grew;) {
        grew = false;
        for (TextureId layer : candidates) {
            if (std::find(out.begin(), out.end(), layer) != out.end()) continue;
            bool onto = true;
            for (const State::Command& c : s->Pending) {
                if (c.What == Kind::Composite && c.Texture == layer &&
                    std::find(out.begin(), out.end(), c.Target) == out.end())
                    onto = false;
            }
            if (onto) {
                out.push_back(layer);
                grew = true;
            }
        }
    }
    return out;
}

void SdlRenderer::Flush(bool frameEnd, bool mayClip) {
    using Kind = State::Command::Kind;
    if (!s->Deferred) {
        RunInWindow();
        return;
    }
    if (!s->Pending.empty()) {
        // Only the frame's first run can lean on the pixels of the last frame: after it, the
        // screen holds this frame's beginning. A later run (after one ahead of a raster) is
        // drawn whole and still recorded, so that the next frame is redrawn only where it
        // differs: each target with all of its draws of the frame or none of them.
        const bool clip = mayClip && !s->RanThisFrame;
        const bool more = mayClip && s->RanThisFrame && !s->FrameBroken;
        std::vector<TextureId> clippable;
        PixelSize screen = ScreenSize();
        const SDL_Rect full{0, 0, screen.Width, screen.Height};
        Region dirty;
        dirty.Add(full);
        if (clip || more) {
            clippable = ClippableTargets();
            auto has = [](const std::vector<TextureId>& in, TextureId t) {
                return std::find(in.begin(), in.end(), t) != in.end();
            };
            if (more) {
                std::erase_if(clippable, [&](TextureId t) {
                    return has(s->RanTargets, t) && !has(s->RecordedTargets, t);
                });
                for (TextureId t : s->RecordedTargets) {
                    if (!has(clippable, t)) clippable.push_back(t);
                }
            }
            for (const State::Command& c : s->Pending) {
                if (!has(s->RanTargets, c.Target)) s->RanTargets.push_back(c.Target);
                if (has(clippable, c.Target) && !has(s->RecordedTargets, c.Target))
                    s->RecordedTargets.push_back(c.Target);
            }
            for (const State::Command& c : s->Pending) {
                if (std::find(clippable.begin(), clippable.end(), c.Target) == clippable.end())
                    continue;
                ShownFrame& f = s->ThisFrame;
                ShownDraw d = c.Shown();
                if (c.What == Kind::Triangles) {
                    d.FirstVertex = f.Vertices.size();
                    d.VertexCount = c.VertexCount;
                    d.FirstIndex = f.Indices.size();
                    d.IndexCount = c.IndexCount;
                    auto v = s->PendingVertices.begin() + static_cast<long>(c.FirstVertex);
                    f.Vertices.insert(f.Vertices.end(), v, v + static_cast<long>(c.VertexCount));
                    auto i = s->PendingIndices.begin() + static_cast<long>(c.FirstIndex);
                    f.Indices.insert(f.Indices.end(), i, i + static_cast<long>(c.IndexCount));
                }
                f.Draws.push_back(d);
            }
            if (clip && s->ShownValid)
                dirty = Changed(s->LastFrame, s->ThisFrame, s->Textures, screen).Within(full);
        } else {
            s->FrameBroken = true;
        }
        // What each render target needs of its texture: where this run draws into it.
        s->Needs.clear();
        for (const State::Command& c : s->Pending) {
            if (!c.Target) continue;
            auto it = std::find_if(s->Needs.begin(), s->Needs.end(),
                                   [&](const State::Need& n) { return n.Target == c.Target; });
            bool transparentClear =
                c.What == Kind::Clear && (c.Color.r | c.Color.g | c.Color.b | c.Color.a) == 0;
            if (it == s->Needs.end()) {
                s->Needs.push_back({c.Target, {0, 0, 0, 0}, transparentClear});
                it = s->Needs.end() - 1;
            }
            SDL_Rect area = c.Bounds;
            if (c.What == Kind::Clear) area = transparentClear ? SDL_Rect{0, 0, 0, 0} : c.Bounds;
            if (c.What == Kind::Clear && !transparentClear) {
                if (const Entry* e = s->TargetEntry(c.Target))
                    area = {0, 0, e->Size.Width, e->Size.Height};
            }
            if (c.What == Kind::Triangles && c.Blend == BlendMode::Erase) area = {0, 0, 0, 0};
            if (clip && std::find(clippable.begin(), clippable.end(), c.Target) != clippable.end())
                area = dirty.Within(area).Bounds();
            it->Area = Union(it->Area, area);
        }
        auto run = [&](const State::Command& c) {
            if (!BindExec()) return;
            if (c.What == Kind::Triangles) {
                auto from = s->PendingVertices.begin() + static_cast<long>(c.FirstVertex);
                s->Vertices.assign(from, from + static_cast<long>(c.VertexCount));
                DrawTriangles(std::span(s->PendingIndices).subspan(c.FirstIndex, c.IndexCount),
                              c.Texture, c.Blend);
            } else if (c.What == Kind::Clear) {
                DrawClear(c.Color);
            } else {
                DrawLayer(c.Texture, c.Opacity);
            }
        };
        for (const State::Command& c : s->Pending) {
            s->ExecTarget = c.Target;
            // A target destroyed since (its draws were run first) or a stale texture is skipped.
            if (c.Target && !s->TargetEntry(c.Target)) continue;
            s->Clipped =
                clip && std::find(clippable.begin(), clippable.end(), c.Target) != clippable.end();
            if (!s->Clipped) {
                run(c);
                continue;
            }
            // The rectangles do not overlap, so each pixel is drawn once, as without the clip.
            for (const SDL_Rect& r : dirty.Rects) {
                s->Clip = r;
                run(c);
            }
        }
        s->Clipped = false;
        s->Needs.clear();
        SDL_RenderSetClipRect(s->Native, nullptr);
        s->RanThisFrame = true;
        s->Pending.clear();
        s->PendingVertices.clear();
        s->PendingIndices.clear();
    }
    if (frameEnd) {
        if (s->RanThisFrame) {
            s->ShownValid = !s->FrameBroken;
            std::swap(s->LastFrame, s->ThisFrame);
        }
        s->ThisFrame.Clear();
        s->RanTargets.clear();
        s->RecordedTargets.clear();
        s->RanThisFrame = false;
        s->FrameBroken = false;
    }
}

// ---- text -----------------------------------------------------------------------------------

std::optional<Renderer::TextRaster> SdlRenderer::RasterizeText(const TextKey& key) {
    if (auto it = s->Texts.find(key); it != s->Texts.end()) {
        it->second.LastUse = FrameNumber();
        return TextRaster{it->second.Texture, it->second.Size};
    }
    SDL_Surface* surface =
        Fonts().Render(key.FontPath, key.PixelSize, key.Text, key.WrapPixels, key.Align);
    if (!surface) return std::nullopt;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(s->Native, surface);
    PixelSize size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) {
        s->ErrorOnce(std::string("render: cannot upload a text texture: ") + SDL_GetError());
        return std::nullopt;
    }
    SetSmooth(texture);
    TextureId id = s->Keep(Entry{texture, size});
    if (!id) return std::nullopt;
    s->Texts[key] = {id, size, FrameNumber()};
    return TextRaster{id, size};
}

}  // namespace aha::render
