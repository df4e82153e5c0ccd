#include "frontend/sdl/sdl_shot.hpp"

#include <cstdio>
#include <fstream>
#include <vector>

namespace jot::frontend {

bool write_window_shot(const std::string& path, int width, int height,
                       std::span<const Argb> pixels) {
    if (width <= 0 || height <= 0) return false;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() < count) return false;
    constexpr std::size_t kBytesPerPixel = 3;
    std::vector<char> rgb;
    rgb.reserve(count * kBytesPerPixel);
    for (std::size_t i = 0; i < count; ++i) {
        const Argb p = pixels[i];
        rgb.push_back(static_cast<char>(red(p)));
        rgb.push_back(static_cast<char>(green(p)));
        rgb.push_back(static_cast<char>(blue(p)));
    }
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
        if (!out.good()) return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

}  // namespace jot::frontend
