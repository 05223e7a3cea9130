#pragma once
// What a service stand-in remembers of its calls, for tests and the headless runner: the most recent
// records (at least `kKeep`, at most twice that) and how many there have been in all. A long run
// (thousands of matches) keeps the same memory and a reader scans the same few records.
#include <cstddef>
#include <utility>
#include <vector>

namespace rb {

template <class T>
class RecentRecords {
  public:
    static constexpr size_t kKeep = 256;

    void Add(T record) {
        if (items.size() >= 2 * kKeep) items.erase(items.begin(), items.begin() + kKeep);
        items.push_back(std::move(record));
        ++total;
    }
    // The recent records, oldest first; the last one is the latest.
    const std::vector<T>& Items() const { return items; }
    // Every record since the start (or the last reset), including those no longer kept.
    size_t Total() const { return total; }

  private:
    std::vector<T> items;
    size_t total = 0;
};

}  // namespace rb
