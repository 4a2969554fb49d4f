// kav-assetgen OUTPUT_DIR: writes every generated asset family under OUTPUT_DIR.
#include <algorithm>
#include <cstdio>

#include "Generator.h"

namespace assetgen {
std::vector<Generator>& Generators() {
    // The list is built on the first call, so code that runs during static initialization of
    // another source file can already add to it.
    static std::vector<Generator> generators;
    return generators;
}
}  // namespace assetgen

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kav-assetgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "kav-assetgen: cannot create %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    auto& generators = assetgen::Generators();
    // Static initialization order across source files is not fixed, so sorting by name keeps the
    // run order the same from build to build.
    std::sort(generators.begin(), generators.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& g : generators) {
        // The first failure ends the run, and files written by earlier generators stay.
        if (!g.run(out)) {
            std::fprintf(stderr, "kav-assetgen: %s failed\n", g.name.c_str());
            return 1;
        }
    }
    return 0;
}
