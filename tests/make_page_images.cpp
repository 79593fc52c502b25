// Writes the images the page's test (tests/web/page_test.py) gives the page
// and the native programs alike: a damaged PART-1, two dumps of one PART-1
// disk in two formats that only together hold every file, a Japanese disk
// name, and an image cut off.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "d88_image_builder.h"
#include "image_writers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "make_page_images");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    // MA100 with a sector marked as misread, MA101 missing one.
    fixture::Disk damaged = fixture::signedDisk(fixture::kPart1Signature, 1);
    damaged.sector(5, 3)->status = 0xB0;
    damaged.removeSector(64, 15);
    fixture::writeFile(folder / "damaged.d88", fixture::image({damaged}));
    // Each dump lacks a sector of MA100 that the other holds.
    fixture::Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
    first.removeSector(5, 1);
    fixture::Disk second = fixture::signedDisk(fixture::kPart1Signature, 1);
    second.removeSector(6, 1);
    fixture::writeFile(folder / "dump-1.d88", fixture::image({first}));
    fixture::writeFile(folder / "dump-2.imd", fixture::imdImage(second));
    // A PART-2 disk named in Shift_JIS ("パート2") and a disk of another program.
    fixture::Disk named = fixture::signedDisk(fixture::kPart2Signature, 2);
    named.name = "\x83\x70\x81\x5B\x83\x67\x32";
    fixture::writeFile(folder / "named.d88", fixture::image({named, fixture::signedDisk(0x55, 3)}));
    // A PART-2 disk whose image ends 150,000 bytes early: its later files are cut off.
    fixture::Bytes cutOff = fixture::image({fixture::signedDisk(fixture::kPart2Signature, 2)});
    cutOff.resize(cutOff.size() - 150000);
    fixture::writeFile(folder / "cut-off.d88", cutOff);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_page_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
