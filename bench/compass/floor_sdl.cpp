// The floor of the start-up rows: the least a program on our libraries can do before its first
// frame. It inits video and audio, opens a window and renderer (or, with SDL_VIDEODRIVER=dummy,
// a software renderer on a 1080 x 1920 surface, as the game's offscreen mode does), clears,
// presents one frame and quits. It links SDL2 alone.
//
// With --textured the frame also draws one small blended texture: what any program that shows a
// picture pays on top, such as the GL driver compiling its first shader. The rows that use it say
// how much of the game's margin over the bare floor is that driver's.
//
// With --frames N the window is 1080 x 1920 and N frames are drawn, each a clear and one
// blended picture over the whole window, presented as the game presents; prints the median frame in
// ms. It is the least a frame that shows a full screen can cost on this display and GL driver,
// which the game's window frame rows are read against.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The median of `frames` frames of a clear and `texture` stretched over the whole output.
double MedianFrameMs(SDL_Renderer* renderer, SDL_Texture* texture, int frames) {
    std::vector<double> ms;
    const double tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    for (int i = 0; i < frames; ++i) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ms.push_back(static_cast<double>(SDL_GetPerformanceCounter() - start) * tick);
    }
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0.0 : ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool textured = argc > 1 && std::strcmp(argv[1], "--textured") == 0;
    const int frames = argc > 2 && std::strcmp(argv[1], "--frames") == 0 ? std::atoi(argv[2]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "floor: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen =
        driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (offscreen) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        const int w = frames > 0 ? 1080 : 540, h = frames > 0 ? 1920 : 960;
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    }
    if (!renderer) {
        std::fprintf(stderr, "floor: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 30, 30, 40, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* texture = textured || frames > 0
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STATIC, 64, 64)
                               : nullptr;
    if (texture) {
        static Uint32 pixels[64 * 64];
        for (Uint32& p : pixels) p = 0x80ff8040;
        SDL_UpdateTexture(texture, nullptr, pixels, 64 * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_Rect to{100, 100, 128, 128};
        SDL_RenderCopy(renderer, texture, nullptr, &to);
    }
    if (frames > 0 && texture) {
        SDL_RenderPresent(renderer);  // the first frame compiles the driver's shaders
        std::printf("%.3f\n", MedianFrameMs(renderer, texture, frames));
    }
    SDL_RenderPresent(renderer);
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
