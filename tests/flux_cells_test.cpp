// The clock recovery of flux against a plain clock written from its rules
// alone: one cell at a time, the count of cells by division, the cells in
// a vector. Fed the same streams (jitter, a spindle off speed either way
// past the clock's reach, noise, stretches without flux, rooms that fill),
// both must place the same cells, bit for bit.
#include "flux_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Intervals = std::vector<std::uint8_t>;  // 16 bits each, big-endian, as an SCP image holds them

// x / 256, rounded down also where x is below 0.
std::int64_t floorDiv256(std::int64_t x) { return x >= 0 ? x / 256 : -((-x + 255) / 256); }

// The clock's rules: times in 1/65,536ths of a tick; the period starts at
// the nominal cell and stays within 1/16 of it; a transition takes
// 154/256 of its phase error out and puts 13/256 of it into the period.
class PlainClock {
 public:
  PlainClock(std::size_t roomCells, std::uint32_t cellTicks)
      : roomCells(roomCells), nominal(std::int64_t{std::max<std::uint32_t>(cellTicks, 4)} * 65536), clock(nominal) {}

  void interval(std::uint64_t ticks) {
    flux += static_cast<std::int64_t>(std::min<std::uint64_t>(ticks, std::uint64_t{1} << 30)) * 65536;
    const std::int64_t half = clock / 2;
    if (flux < half) {
      return;  // noise, taken with the next
    }
    std::int64_t passed = 0;
    if (flux < 8 * clock) {
      passed = (flux - half) / clock + 1;  // the boundaries at half, half + clock, ... up to the transition
    } else {
      passed = (flux + half) / clock;
      if (passed > 4096) {
        add(4095);
        flux = 0;
        return;
      }
    }
    flux -= passed * clock;
    add(passed - 1);
    clock = std::clamp(clock + floorDiv256(flux * 13), nominal - nominal / 16, nominal + nominal / 16);
    flux -= floorDiv256(flux * 154);
  }

  // Intervals as an SCP image holds them (0: 65,536 ticks and the next on
  // top), until there are `until` cells.
  void intervals16(const Intervals& words, std::size_t until) {
    std::uint64_t carried = 0;
    for (std::size_t k = 0; k + 1 < words.size() && cells.size() < until; k += 2) {
      const unsigned ticks = unsigned{words[k]} * 256 + words[k + 1];
      carried += ticks == 0 ? 65536 : ticks;
      if (ticks != 0) {
        interval(carried);
        carried = 0;
      }
    }
  }

  // The cells, highest bit of each byte first, the last byte padded with 0s.
  [[nodiscard]] std::vector<std::uint8_t> bits() const {
    std::vector<std::uint8_t> bytes((cells.size() + 7) / 8, 0);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      bytes[k / 8] = static_cast<std::uint8_t>(bytes[k / 8] | (cells[k] << (7 - k % 8)));
    }
    return bytes;
  }

  std::vector<std::uint8_t> cells;

 private:
  // `zeros` cells without a transition, then one with; none past the room.
  void add(std::int64_t zeros) {
    for (std::int64_t k = 0; k < zeros && cells.size() < roomCells; ++k) {
      cells.push_back(0);
    }
    if (cells.size() < roomCells) {
      cells.push_back(1);
    }
  }

  std::size_t roomCells;
  std::int64_t nominal;
  std::int64_t clock;
  std::int64_t flux = 0;
};

// How a stream is made: a drive's flux of MFM (runs of 2 to 4 cells) or FM
// (1 or 2 cells of its own, 2 or 4 at the MFM rate), with its faults.
struct Stream {
  std::uint32_t cellTicks;
  double speed;        // 1.08: the spindle 8 % fast, past the clock's reach
  double jitter;       // each interval off by up to this share of it
  double noise;        // the share of intervals split by a spurious transition
  double gaps;         // the share of intervals that are a stretch without flux
  double wobble;       // the speed's swing over the stream, either way
  std::size_t length;  // intervals
};

Intervals written(const Stream& stream, std::mt19937& engine) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Intervals words;
  auto put = [&](std::uint64_t ticks) {
    for (; ticks > 65535; ticks -= 65536) {
      words.push_back(0);
      words.push_back(0);
    }
    words.push_back(static_cast<std::uint8_t>(ticks >> 8));
    words.push_back(static_cast<std::uint8_t>(ticks));
  };
  const bool fm = unit(engine) < 0.2;
  for (std::size_t k = 0; k < stream.length; ++k) {
    if (unit(engine) < stream.gaps) {
      // From a few cells past the counted ones to far past the longest run.
      put(static_cast<std::uint64_t>(stream.cellTicks * (8 + unit(engine) * unit(engine) * 9000)) + 1);
      continue;
    }
    const double cells = fm ? 2.0 * (1 + static_cast<int>(engine() % 2)) : 2.0 + static_cast<int>(engine() % 3);
    const double swing = 1 + stream.wobble * (2 * static_cast<double>(k) / static_cast<double>(stream.length) - 1);
    const double ticks =
        cells * stream.cellTicks / (stream.speed * swing) * (1 + stream.jitter * (2 * unit(engine) - 1));
    auto whole = static_cast<std::uint64_t>(std::max(ticks, 1.0));
    if (unit(engine) < stream.noise) {
      const std::uint64_t early = 1 + engine() % std::max<std::uint64_t>(whole - 1, 1);
      put(early);
      whole = whole > early ? whole - early : 1;
    }
    put(whole);
  }
  return words;
}

std::vector<std::uint8_t> bitsOf(d88::CellClock& clock) {
  const std::span<const std::uint8_t> bits = clock.bits();
  return {bits.begin(), bits.end()};
}

std::array<std::uint8_t, std::size_t{96} << 10> room;

TEST(FluxCellsTest, PlacesTheCellsAPlainClockPlaces) {
  std::mt19937 engine(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same streams on every run
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::array<std::uint32_t, 8> cells{80, 79, 81, 40, 41, 160, 4, 2};  // 2: below the shortest cell
  for (int n = 0; n < 600; ++n) {
    const Stream stream{cells[static_cast<std::size_t>(n) % cells.size()],
                        0.9 + 0.2 * unit(engine),
                        n % 3 == 0 ? 0.0 : 0.12 * unit(engine),
                        n % 4 == 0 ? 0.0 : 0.05 * unit(engine),
                        n % 5 == 0 ? 0.0 : 0.003 * unit(engine),
                        n % 2 == 0 ? 0.0 : 0.06 * unit(engine),
                        500 + static_cast<std::size_t>(engine() % 6000)};
    const Intervals first = written(stream, engine);
    const Intervals second = written(stream, engine);
    // Rooms from far too small to more than the stream fills; a limit of
    // cells within them or past them, as a revolution and then the start
    // of the next are fed.
    const std::size_t roomSize = n % 7 == 0 ? 1 + engine() % 600 : room.size() - engine() % 8;
    const std::size_t until = n % 3 == 1 ? engine() % (roomSize * 8) : roomSize * 8;
    const std::size_t more = engine() % 20000;
    SCOPED_TRACE("stream " + std::to_string(n) + ", cell " + std::to_string(stream.cellTicks) + " ticks, room " +
                 std::to_string(roomSize));

    PlainClock plain(roomSize * 8, stream.cellTicks);
    plain.intervals16(first, until);
    const std::size_t plainFirst = plain.cells.size();
    plain.intervals16(second, plainFirst + more);

    d88::CellClock clock(std::span(room.data(), roomSize), stream.cellTicks);
    clock.intervals16(first, until);
    EXPECT_EQ(clock.cells(), plainFirst);
    clock.intervals16(second, clock.cells() + more);
    ASSERT_EQ(clock.cells(), plain.cells.size());
    ASSERT_EQ(bitsOf(clock), plain.bits());
  }
}

// One interval at a time, with long ones a 16-bit word cannot hold.
TEST(FluxCellsTest, TakesIntervalsOneByOne) {
  std::mt19937 engine(8);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same streams on every run
  for (int n = 0; n < 50; ++n) {
    PlainClock plain(room.size() * 8, 80);
    d88::CellClock clock(room, 80);
    for (int k = 0; k < 3000; ++k) {
      const std::uint64_t ticks = k % 97 == 0 ? engine() % (std::uint64_t{3} << 30) : 120 + engine() % 250;
      plain.interval(ticks);
      clock.interval(ticks);
    }
    ASSERT_EQ(clock.cells(), plain.cells.size());
    ASSERT_EQ(bitsOf(clock), plain.bits());
  }
}

}  // namespace
