#pragma once
// BetterList<T>: a growable array whose storage is open to the caller. Read `buffer` up to `size`
// without copying; Clear keeps the storage (and its old items) for reuse; ToArray hands out the
// storage itself after trimming it. It trades the checks of a general list for fewer allocations:
// capacity starts at 32 and doubles, and removing never allocates.
//
//   BetterList<int> list;
//   list.Add(3); list.Add(1);
//   list.Sort([](int a, int b) { return a - b; });
//   for (int v : list) ...              // buffer[0] .. buffer[size - 1]
//
// The indexer does not check against `size`; an index outside the buffer (or any index while there
// is no buffer) throws std::out_of_range.
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

template <class T>
class BetterList {
  public:
    // Positive when `left` sorts after `right`.
    using CompareFunc = std::function<int(const T& left, const T& right)>;

    // Storage: `capacity` slots, the first `size` meaningful.
    std::unique_ptr<T[]> buffer;
    int size = 0;

    int capacity() const { return cap; }

    T& operator[](int i) { return At(i); }
    const T& operator[](int i) const { return const_cast<BetterList*>(this)->At(i); }

    // Forward iteration over the first `size` items (nothing when there is no buffer).
    T* begin() { return buffer ? buffer.get() : nullptr; }
    T* end() { return buffer ? buffer.get() + size : nullptr; }
    const T* begin() const { return buffer ? buffer.get() : nullptr; }
    const T* end() const { return buffer ? buffer.get() + size : nullptr; }

    void Add(T item) {
        if (!buffer || size == cap) AllocateMore();
        buffer[size++] = std::move(item);
    }

    // Inserts at `index`; an index outside 0..size-1 appends.
    void Insert(int index, T item) {
        if (!buffer || size == cap) AllocateMore();
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i) buffer[i] = std::move(buffer[i - 1]);
            buffer[index] = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int IndexOf(const T& item) const {
        if (!buffer || size <= 0) return -1;
        for (int i = 0; i < size; ++i)
            if (buffer[i] == item) return i;
        return -1;
    }

    // Removes the first item equal to `item`.
    bool Remove(const T& item) {
        if (!buffer) return false;
        for (int i = 0; i < size; ++i) {
            if (buffer[i] == item) {
                RemoveSlot(i);
                return true;
            }
        }
        return false;
    }

    void RemoveAt(int index) {
        if (index < 0 || !buffer || index >= size) return;
        RemoveSlot(index);
    }

    // The last item, taken off the list; a default value when the list is empty.
    T Pop() {
        if (!buffer || size == 0) return T{};
        --size;
        T item = std::move(buffer[size]);
        buffer[size] = T{};
        return item;
    }

    void Clear() { size = 0; }
    void Release() {
        size = 0;
        buffer.reset();
        cap = 0;
    }

    // Trims the storage to `size` slots and returns it (not a copy): null for an empty list.
    T* ToArray() {
        Trim();
        return buffer.get();
    }

    // A stable bubble sort that starts each pass just before the first swap of the last one.
    void Sort(const CompareFunc& comparer) {
        int start = 0;
        const int max = size - 1;
        bool changed = true;
        while (changed) {
            if (start >= max) return;
            changed = false;
            int nextStart = start;
            for (int i = start; i < max; ++i) {
                if (comparer(buffer[i], buffer[i + 1]) > 0) {
                    std::swap(buffer[i], buffer[i + 1]);
                    changed = true;
                } else if (!changed) {
                    nextStart = i == 0 ? 0 : i - 1;
                }
            }
            start = nextStart;
        }
    }

  private:
    T& At(int i) {
        if (!buffer || i < 0 || i >= cap) throw std::out_of_range("BetterList index " + std::to_string(i));
        return buffer[i];
    }

    void AllocateMore() {
        const int newCap = buffer ? std::max(cap * 2, 32) : 32;
        std::unique_ptr<T[]> grown(new T[static_cast<size_t>(newCap)]);
        if (buffer && size > 0)
            for (int i = 0; i < cap; ++i) grown[i] = std::move(buffer[i]);
        buffer = std::move(grown);
        cap = newCap;
    }

    void Trim() {
        if (size <= 0) {
            buffer.reset();
            cap = 0;
            return;
        }
        if (size < cap) {
            std::unique_ptr<T[]> trimmed(new T[static_cast<size_t>(size)]);
            for (int i = 0; i < size; ++i) trimmed[i] = std::move(buffer[i]);
            buffer = std::move(trimmed);
            cap = size;
        }
    }

    void RemoveSlot(int index) {
        --size;
        buffer[index] = T{};
        for (int i = index; i < size; ++i) buffer[i] = std::move(buffer[i + 1]);
        buffer[size] = T{};
    }

    int cap = 0;
};
