/*
 * Gives the Windows answers for code pages 932 and 950 where glibc's tables differ, from fixed
 * tables searched in order. Decoding matches a lead byte against the single-byte table and then,
 * for 950 only, a lead and trail pair against the user-defined rows. Encoding tries the single
 * bytes, then the 950 duplicates, then the rows in reverse. A result of 0 means no correction, and
 * the caller's iconv result stands.
 */
#include "platform/text/CodePageCorrections.h"

#include "platform/text/TextEncoding.h"

namespace lumo::text {
namespace {

// Single bytes of 932 that Windows maps although they are no characters of
// Shift_JIS, both ways.
struct SingleByte {
    unsigned char byte;
    char16_t unit;
};
constexpr SingleByte kShiftJisSingles[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
constexpr SingleByte kBig5Singles[] = {{0xFF, 0xF8F8}};

// Big5 box-drawing characters that exist twice; Windows encodes them to the
// second row (F9), glibc to the first (A2).
struct DoubleByte {
    char16_t unit;
    unsigned char lead;
    unsigned char trail;
};
constexpr DoubleByte kBig5Duplicates[] = {
    {0x2550, 0xF9, 0xF9}, {0x255E, 0xF9, 0xE9}, {0x2561, 0xF9, 0xEB}, {0x256A, 0xF9, 0xEA}};

// The user-defined rows of 950, which Windows maps in order onto the private
// use area: each row has 157 cells (trail 40-7E, then A1-FE).
struct UserDefinedRows {
    unsigned char firstLead;
    unsigned char lastLead;
    char16_t firstUnit;
};
// Rows are tried in order, and their unit ranges follow on from one another. 5 rows of 157 cells
// make 785 (0x311) units, so 0xE000 + 0x311 gives the next start, 0xE311. The 19 rows after that
// make 0xBA7 units, which lead on to 0xEEB8.
constexpr UserDefinedRows kBig5UserRows[] = {{0xFA, 0xFE, 0xE000}, {0x8E, 0xA0, 0xE311}, {0x81, 0x8D, 0xEEB8}};
constexpr unsigned kCellsPerRow = 157;

// Turns a trail byte into its cell within a row: 0x40-0x7E give 0-62 and 0xA1-0xFE give 63-156, so
// 0xA1 is cell 63. Any other byte gives -1, and the caller then declines.
int big5TrailIndex(unsigned char trail) {
    if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
    if (trail >= 0xA1 && trail <= 0xFE) return 63 + (trail - 0xA1);
    return -1;
}

template <std::size_t N>
std::size_t decodeSingle(const SingleByte (&table)[N], unsigned char byte, char16_t& unit) {
    for (const SingleByte& s : table) {
        if (s.byte == byte) {
            unit = s.unit;
            return 1;
        }
    }
    return 0;
}

template <std::size_t N>
std::size_t encodeSingle(const SingleByte (&table)[N], char16_t unit, unsigned char out[2]) {
    for (const SingleByte& s : table) {
        if (s.unit == unit) {
            out[0] = s.byte;
            return 1;
        }
    }
    return 0;
}

std::size_t decodeBig5(const unsigned char* p, std::size_t n, char16_t& unit) {
    // The single byte is checked before the length, so a lone last byte can still be corrected
    // when n is 1.
    if (std::size_t taken = decodeSingle(kBig5Singles, p[0], unit)) return taken;
    if (n < 2) return 0;
    const int cell = big5TrailIndex(p[1]);
    if (cell < 0) return 0;
    for (const UserDefinedRows& rows : kBig5UserRows) {
        if (p[0] >= rows.firstLead && p[0] <= rows.lastLead) {
            // Example: lead 0xFB with trail 0x41 is cell 1, one row past 0xFA, so the unit is
            // 0xE000 + 157 + 1 = 0xE09E.
            unit = static_cast<char16_t>(rows.firstUnit + (p[0] - rows.firstLead) * kCellsPerRow + cell);
            return 2;
        }
    }
    return 0;
}

std::size_t encodeBig5(char16_t unit, unsigned char out[2]) {
    if (std::size_t written = encodeSingle(kBig5Singles, unit, out)) return written;
    for (const DoubleByte& d : kBig5Duplicates) {
        if (d.unit == unit) {
            out[0] = d.lead;
            out[1] = d.trail;
            return 2;
        }
    }
    for (const UserDefinedRows& rows : kBig5UserRows) {
        // A block covers (number of leads × 157) units. A unit inside it splits into a row (offset
        // / 157) and a cell (offset % 157), the reverse of decodeBig5. Example: 0xE09E has offset
        // 158, which gives lead 0xFA + 1 = 0xFB and cell 1, trail 0x41.
        const unsigned count = (rows.lastLead - rows.firstLead + 1u) * kCellsPerRow;
        if (unit >= rows.firstUnit && unit < rows.firstUnit + count) {
            const unsigned offset = unit - rows.firstUnit;
            const unsigned cell = offset % kCellsPerRow;
            out[0] = static_cast<unsigned char>(rows.firstLead + offset / kCellsPerRow);
            out[1] = static_cast<unsigned char>(cell < 63 ? 0x40 + cell : 0xA1 + (cell - 63));
            return 2;
        }
    }
    return 0;
}

}  // namespace

std::size_t decodeCorrection(std::uint32_t codePage, const unsigned char* p, std::size_t n, char16_t& unit) {
    if (n == 0) return 0;
    if (codePage == kCodePageShiftJis) return decodeSingle(kShiftJisSingles, p[0], unit);
    if (codePage == kCodePageBig5) return decodeBig5(p, n, unit);
    return 0;
}

std::size_t encodeCorrection(std::uint32_t codePage, char16_t unit, unsigned char out[2]) {
    // Units below 0x80 are never corrected, so ASCII goes straight to iconv.
    if (unit < 0x80) return 0;
    if (codePage == kCodePageShiftJis) return encodeSingle(kShiftJisSingles, unit, out);
    if (codePage == kCodePageBig5) return encodeBig5(unit, out);
    return 0;
}

}  // namespace lumo::text
