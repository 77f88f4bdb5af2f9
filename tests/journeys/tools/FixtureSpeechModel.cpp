// Writes the fixture speech model (config.json, tokenizer.json,
// model.safetensors) into a folder: a model in the engine's own format that
// writes one sentence whatever it hears.
//
//   journey_speech_model <folder> [sentence]
#include "FixtureWhisper.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: journey_speech_model <folder> [sentence]\n");
        return 2;
    }
    try {
        dunmar::nn::test::writeFixtureWhisper(argv[1], argc == 3 ? argv[2] : dunmar::nn::test::kFixtureSentence);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "speech model: %s\n", e.what());
        return 1;
    }
    return 0;
}
