// sample_art RESOURCES: draws the sample's mini-game art and sounds into the app package's
// Resources folder (under "games/"). Run by the build; exit 1 with the reason when a file cannot be
// written, 2 on a wrong command line.
#include "sample/art/ArtWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_art RESOURCES_FOLDER\n");
        return 2;
    }
    sampleart::ArtWriter out(argv[1]);
    sampleart::DrawPaintArt(out);
    sampleart::DrawDragArt(out);
    sampleart::DrawCheerArt(out);
    sampleart::MakeGameSounds(out);
    if (!out.Ok()) {
        std::fprintf(stderr, "sample_art: %s\n", out.Error().c_str());
        return 1;
    }
    return 0;
}
