// The images of a run taken together, disk by disk, as d88cut's run takes
// them (tool/cut_run.cpp), without a word printed.
#include "pooled_run.h"

#include "d88_check.h"
#include "program.h"

namespace d88info {

namespace {

using d88cut::reader;
using d88cut::transferBuffer;

// Visits the images of the run in its order, each with its place, once
// `reader` has opened it: the images named, and those of each folder named
// (found before, so not listed again). One that cannot be opened is passed
// over.
template <class Visit>
void forEachImage(std::span<char* const> arguments, Visit visit) {
  int index = 0;
  for (const char* argument : arguments) {
    if (reader.open(argument)) {
      if (!visit(argument, index++)) {
        return;
      }
    } else if (reader.openError() != platform::kFolderRefused) {
      ++index;
    } else {
      for (const char* image : d88cut::imageFolders.find(argument, reader).images) {
        if (reader.open(image) && !visit(image, index)) {
          return;
        }
        ++index;
      }
    }
  }
}

}  // namespace

void noteWritten(WrittenFiles& written, d88cut::DiskPart part, const d88cut::PlanDigests& digests) {
  for (std::size_t i = 0; i < digests.files.size(); ++i) {
    if (digests.files[i].written) {
      written[part][i] = digests.files[i];
    }
  }
}

void poolImages(std::span<char* const> arguments, const d88cut::DiskChoice& choice, bool withSha256, PooledRun& run) {
  d88cut::dumpPool.clear();
  d88cut::PlanDigests digests;
  forEachImage(arguments, [&](const char* image, int k) {
    // As d88cut::CutRun::cutFile: an image without the disk asked for is
    // not cut, nor one plainly no D88 image that names no disk of the set.
    if (choice.disk > reader.diskCount()) {
      return true;
    }
    if (!d88cut::cutTakesDisksOf(reader, transferBuffer,
                                 d88::checkLooksLikeD88(reader).kind == d88::D88Verdict::Kind::implausibleSize,
                                 choice)) {
      return true;
    }
    for (int i = 0; i < reader.diskCount(); ++i) {
      if (!choice.takes(i) || !d88cut::selectSetDisk(reader, i)) {
        continue;
      }
      const d88cut::DiskPart part = d88cut::partOf(d88cut::readSignature(reader, transferBuffer).byte, choice.as);
      // A blank disk counts as none of the set.
      if (!d88cut::hasPlan(part) || d88cut::planIsBlank(part, reader, transferBuffer)) {
        continue;
      }
      const d88cut::Dump dump{image, k, i, reader.format() == d88::ImageFormat::scp};
      digests.withSha256 = withSha256;
      d88cut::PlanRun check{reader, transferBuffer, nullptr, nullptr, &d88cut::dumpPool, dump, &digests};
      d88cut::runPlan(part, check);
      if (const platform::Error error = reader.checkUnchanged()) {
        run.changed = error;
        run.changedDump = dump;
        return false;
      }
      noteWritten(run.written, part, digests);
      run.severalImages[part] = run.severalImages[part] ||
                                (run.dumps[part].count > 0 && run.dumps[part].dumps[0].imageIndex != dump.imageIndex);
      run.dumps[part].add(dump);
    }
    return true;
  });
}

d88cut::FileDigest finalDigest(const d88cut::DumpPool& pool, d88cut::DiskPart part, int index,
                               const WrittenFiles& written, bool withSha256, bool putTogether) {
  d88cut::Assembly assembly;
  if (!putTogether || !pool.assembly(part, index, assembly)) {
    return written[part][static_cast<std::size_t>(index)];
  }
  d88cut::FileDigest digest{true, d88cut::crc32(assembly.bytes), {}};
  if (withSha256) {
    d88cut::Sha256 hash;
    hash.add(assembly.bytes);
    digest.sha256 = hash.finish();
  }
  return digest;
}

}  // namespace d88info
