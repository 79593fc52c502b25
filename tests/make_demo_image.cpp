// Writes a synthetic three-disk set (PART-1, PART-2, PART-3) as one D88
// file, for trying the tool without an image of one's own.
#include <cstdio>
#include <exception>

#include "d88_image_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.d88\n", argc > 0 ? argv[0] : "make_demo_image");
    return 2;
  }
  try {
    std::vector<fixture::Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                                        fixture::signedDisk(fixture::kPart2Signature, 2),
                                        fixture::signedDisk(fixture::kPart3Signature, 3)};
    const char* names[] = {"PART-1", "PART-2", "PART-3"};
    for (std::size_t i = 0; i < disks.size(); ++i) {
      disks[i].name = names[i];
      fixture::shuffleSectors(disks[i], static_cast<unsigned>(i + 1));
    }
    fixture::writeFile(argv[1], fixture::image(disks));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_image: %s\n", e.what());
    return 1;
  }
  return 0;
}
