#include "platform/data/blockstorage.h"

#include <atomic>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qv::platform::Internal {

#ifdef Q_OS_LINUX
// Large blocks (a column of many rows) are mapped on their own, 2 MB aligned and marked for huge
// pages: filling them then takes one page fault per 2 MB instead of one per 4 KB, which is most of
// the cost of reading a large result. They grow by moving their pages into a larger mapping (no
// copy) and shrink in place to whole 4 KB pages when the column is complete (never copied back
// into a small block), so no memory is wasted.
namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMapThreshold = size_t(4) << 20;

size_t roundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

std::atomic<qint64> g_mappedBytes{0};

size_t pageSize()
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

// A fresh mapping for a block of at least `wantedBytes`, a multiple of 2 MB on a 2 MB boundary.
// *mappedBytes is set to its size.
char *mapBlock(size_t wantedBytes, size_t *mappedBytes)
{
    const size_t bytes = roundUp(wantedBytes, kHugePage);
    void *raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(raw);
    char *aligned = reinterpret_cast<char *>(roundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    const size_t tail = size_t(start + bytes + kHugePage - (aligned + bytes));
    if (tail)
        munmap(aligned + bytes, tail);
#ifdef MADV_HUGEPAGE
    madvise(aligned, bytes, MADV_HUGEPAGE); // a hint: without huge pages the block works the same
#endif
    g_mappedBytes += qint64(bytes);
    *mappedBytes = bytes;
    return aligned;
}
} // namespace

void *resizeBlock(void *block, size_t usedBytes, size_t *capacityBytes, bool *mapped, size_t wantedBytes)
{
    if (wantedBytes == 0) {
        freeBlock(block, *capacityBytes, *mapped);
        *capacityBytes = 0;
        *mapped = false;
        return nullptr;
    }
    if (*mapped && wantedBytes <= *capacityBytes) {
        // Shrinking in place: give back the whole 4 KB pages past the end.
        const size_t keep = roundUp(wantedBytes, pageSize());
        if (keep < *capacityBytes) {
            munmap(static_cast<char *>(block) + keep, *capacityBytes - keep);
            g_mappedBytes -= qint64(*capacityBytes - keep);
            *capacityBytes = keep;
        }
        return block;
    }
    if (!*mapped && wantedBytes < kMapThreshold) {
        void *p = std::realloc(block, wantedBytes);
        if (!p)
            throw std::bad_alloc();
        *capacityBytes = wantedBytes;
        return p;
    }
    size_t bytes = 0;
    char *fresh = mapBlock(wantedBytes, &bytes);
    if (*mapped) {
        // Move the old pages to the start of the new mapping; copy them where the kernel cannot.
        if (mremap(block, *capacityBytes, *capacityBytes, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) != MAP_FAILED) {
            g_mappedBytes -= qint64(*capacityBytes); // now part of the new mapping
        } else {
            std::memcpy(fresh, block, usedBytes);
            freeBlock(block, *capacityBytes, true);
        }
    } else if (block) {
        std::memcpy(fresh, block, usedBytes);
        std::free(block);
    }
    *capacityBytes = bytes;
    *mapped = true;
    return fresh;
}

void freeBlock(void *block, size_t capacityBytes, bool mapped)
{
    if (!block)
        return;
    if (mapped) {
        munmap(block, capacityBytes);
        g_mappedBytes -= qint64(capacityBytes);
    } else {
        std::free(block);
    }
}

qint64 mappedBlockBytes()
{
    return g_mappedBytes.load();
}
#else
void *resizeBlock(void *block, size_t, size_t *capacityBytes, bool *, size_t wantedBytes)
{
    if (wantedBytes == 0) {
        std::free(block);
        *capacityBytes = 0;
        return nullptr;
    }
    void *p = std::realloc(block, wantedBytes);
    if (!p)
        throw std::bad_alloc();
    *capacityBytes = wantedBytes;
    return p;
}

void freeBlock(void *block, size_t, bool)
{
    std::free(block);
}

qint64 mappedBlockBytes()
{
    return 0;
}
#endif

} // namespace qv::platform::Internal
