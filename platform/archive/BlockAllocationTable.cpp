/*
 * Reads the archive's block table: a u32 count, the stored end position, then count entries of 20
 * bytes each. Each entry holds a little-endian id of 4 bytes, a position of 8 and a size of 8.
 * Entries are added in order, and each must start where the previous one ended, so the table
 * rebuilds the running end and must match the stored end. Ids other than kNoId must be unique, and
 * find looks them up by id.
 */
#include "platform/archive/BlockAllocationTable.h"

#include <algorithm>

#include "platform/archive/GarFieldReader.h"

namespace gar {

namespace {
constexpr std::uint64_t kEntrySize = 20;
constexpr std::uint32_t kEntriesPerRead = 4096;
}  // namespace

void BlockAllocationTable::read(GarFieldReader& in) {
    const std::uint32_t count = in.u32();
    if (count < 2 || count > kMaxBlocks) throw IOException("ファイル内のブロック数が正しくありません。");
    const std::uint64_t storedEnd = in.u64();
    // The product is 64-bit, since count is at most 0xFFFFFF. A damaged count fails here, against
    // the bytes the file still holds, before reserve allocates for it.
    if (count * kEntrySize > in.remaining()) throw IOException("ファイルの読み込みに失敗しました。");

    blocks_.clear();
    byId_.clear();
    end_ = base_;
    blocks_.reserve(count);
    // Entries are read in batches of 4096 into this stack buffer of 81920 bytes, instead of one
    // allocation sized by the file.
    std::uint8_t buffer[kEntriesPerRead * kEntrySize];
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t batch = std::min(count - done, kEntriesPerRead);
        in.read(buffer, batch * kEntrySize);
        for (std::uint32_t i = 0; i < batch; ++i) {
            const std::uint8_t* e = buffer + i * kEntrySize;
            // Decodes n little-endian bytes at offset. Example: bytes 01 02 give 0x0201.
            auto le = [e](int offset, int n) {
                std::uint64_t v = 0;
                for (int k = n - 1; k >= 0; --k) v = (v << 8) | e[offset + k];
                return v;
            };
            if (!add(static_cast<std::uint32_t>(le(0, 4)), le(4, 8), le(12, 8)))
                throw IOException("ブロックの読み込み・登録に失敗しました。");
        }
        done += batch;
    }
    // The rebuilt end must equal the end stored before the entries, or the table is rejected.
    if (end_ != storedEnd) throw IOException("全ブロック末尾位置が合っていません。");
    modified_ = false;
}

bool BlockAllocationTable::add(std::uint32_t id, std::uint64_t position, std::uint64_t size) {
    // The two size tests keep end_ + size at most kLimit without overflowing. The position test
    // makes the blocks tile. Example: with end_ = 100, a block at 100 of size 50 moves end_ to
    // 150, while a block at 120 is refused.
    if (size > kLimit || size > kLimit - end_ || position != end_) return false;
    const bool hasId = id != kNoId;
    // A repeated id makes emplace fail, and the table read then throws. Blocks with kNoId are kept
    // but never indexed.
    if (hasId && !byId_.emplace(id, blocks_.size()).second) return false;
    blocks_.push_back({hasId, id, position, size});
    end_ += size;
    return true;
}

const BlockAllocationTable::Block* BlockAllocationTable::find(std::uint32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &blocks_[it->second];
}

}  // namespace gar
