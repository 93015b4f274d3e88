// Storage for the record table's columns: growable arrays of plain values in raw blocks, from
// malloc for small blocks and from mappings of their own, on huge pages, for large ones.
#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace qv::platform::Internal {

// Raw storage blocks for PodBuffer: malloc for small blocks, own huge-page mappings for large ones.
// Returns the new block; *capacityBytes is updated to what the block holds and *mapped to whether
// it is a mapping of its own (a mapping stays one when it shrinks, so it is never copied back).
void *resizeBlock(void *block, size_t usedBytes, size_t *capacityBytes, bool *mapped, size_t wantedBytes);
void freeBlock(void *block, size_t capacityBytes, bool mapped);
// Bytes held in large mapped blocks now (outside malloc's own count), for measurement.
qint64 mappedBlockBytes();

// A growable array of plain values; no element is initialised before it is written.
template <typename T>
class PodBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;
    PodBuffer(PodBuffer &&other) noexcept { swap(other); }
    PodBuffer &operator=(PodBuffer &&other) noexcept
    {
        PodBuffer moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~PodBuffer() { freeBlock(m_data, m_capacityBytes, m_mapped); }

    qsizetype size() const { return m_size; }
    qsizetype capacity() const { return qsizetype(m_capacityBytes / sizeof(T)); }
    qsizetype bytesReserved() const { return qsizetype(m_capacityBytes); }
    bool isEmpty() const { return m_size == 0; }
    const T *data() const { return m_data; }
    T *data() { return m_data; }
    const T &operator[](qsizetype i) const { return m_data[i]; }
    T &operator[](qsizetype i) { return m_data[i]; }

    void push_back(T value)
    {
        if (m_size == capacity())
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for n more elements at the end, left unwritten; returns where they start.
    T *extend(qsizetype n)
    {
        if (m_size + n > capacity())
            grow(m_size + n);
        T *start = m_data + m_size;
        m_size += n;
        return start;
    }
    // Gives back room claimed by extend() and not written.
    void truncate(qsizetype n)
    {
        if (n < m_size)
            m_size = n;
    }
    void resizeZeroed(qsizetype n)
    {
        if (n > capacity())
            grow(n);
        if (n > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0, sizeof(T) * size_t(n - m_size));
        m_size = n;
    }
    void squeeze()
    {
        if (capacity() > m_size)
            reallocate(m_size);
    }
    void clear()
    {
        freeBlock(m_data, m_capacityBytes, m_mapped);
        m_data = nullptr;
        m_size = 0;
        m_capacityBytes = 0;
        m_mapped = false;
    }
    void swap(PodBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacityBytes, other.m_capacityBytes);
        std::swap(m_mapped, other.m_mapped);
    }

private:
    void grow(qsizetype needed)
    {
        const qsizetype current = capacity();
        const qsizetype next = current < 16 ? 16 : current * 2;
        reallocate(next < needed ? needed : next);
    }
    void reallocate(qsizetype n)
    {
        m_data = static_cast<T *>(resizeBlock(m_data, sizeof(T) * size_t(m_size), &m_capacityBytes, &m_mapped,
                                              sizeof(T) * size_t(n)));
    }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    size_t m_capacityBytes = 0;
    bool m_mapped = false;
};

} // namespace qv::platform::Internal
