#pragma once
// An immutable vector whose versions share storage.
//
// A layer can hold tens of thousands of objects, and the edit history keeps up to 80 versions of
// the document. With a plain std::vector every single-object edit would copy the whole list of
// object pointers into the new version; here the elements live in fixed-size chunks, and an edit
// copies only the chunk index and the one chunk it touches. Versions that were never edited share
// the same index, so "same storage" is a cheap proof of "same contents".

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tavrin {

template <class T>
class PersistentVector {
public:
    static constexpr std::size_t kChunk = 64;
    using Chunk = std::vector<T>;
    using ChunkPtr = std::shared_ptr<const Chunk>;
    using Index = std::vector<ChunkPtr>;

    PersistentVector() = default;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T& operator[](std::size_t i) const { return (*(*index_)[i / kChunk])[i % kChunk]; }
    const T& back() const { return (*this)[size_ - 1]; }

    // True when both share the same storage, so they hold the same elements.
    bool sharesStorageWith(const PersistentVector& o) const noexcept { return index_ == o.index_ && size_ == o.size_; }
    // The chunk pointers, for comparisons that can skip chunks shared by two versions.
    const Index& chunks() const noexcept { return index_ ? *index_ : emptyIndex(); }

    // A version with element i replaced; copies one chunk and the chunk index.
    PersistentVector with(std::size_t i, T value) const {
        auto idx = std::make_shared<Index>(*index_);
        auto chunk = std::make_shared<Chunk>(*(*idx)[i / kChunk]);
        (*chunk)[i % kChunk] = std::move(value);
        (*idx)[i / kChunk] = std::move(chunk);
        return PersistentVector(std::move(idx), size_);
    }

    // A version with several elements replaced at once: the chunk index is copied once and each
    // touched chunk once, however many of its elements change. Later pairs win on equal indexes.
    PersistentVector withReplacements(const std::vector<std::pair<std::size_t, T>>& changes) const {
        if (changes.empty()) return *this;
        auto idx = std::make_shared<Index>(*index_);
        std::vector<std::shared_ptr<Chunk>> copied(idx->size());
        for (const auto& [i, value] : changes) {
            auto& chunk = copied[i / kChunk];
            if (!chunk) chunk = std::make_shared<Chunk>(*(*idx)[i / kChunk]);
            (*chunk)[i % kChunk] = value;
        }
        for (std::size_t c = 0; c < copied.size(); ++c)
            if (copied[c]) (*idx)[c] = std::move(copied[c]);
        return PersistentVector(std::move(idx), size_);
    }

    // A version with value appended.
    PersistentVector pushed(T value) const {
        auto idx = index_ ? std::make_shared<Index>(*index_) : std::make_shared<Index>();
        if (size_ % kChunk == 0) {
            auto chunk = std::make_shared<Chunk>();
            chunk->reserve(kChunk);
            chunk->push_back(std::move(value));
            idx->push_back(std::move(chunk));
        } else {
            auto chunk = std::make_shared<Chunk>(*idx->back());
            chunk->push_back(std::move(value));
            idx->back() = std::move(chunk);
        }
        return PersistentVector(std::move(idx), size_ + 1);
    }

    // Walks chunk by chunk, so stepping costs a pointer increment rather than an index lookup.
    class const_iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        const_iterator(const ChunkPtr* chunk, std::size_t remaining) : chunk_(chunk), remaining_(remaining) {
            if (remaining_ > 0) enter();
        }
        const T& operator*() const { return *at_; }
        const T* operator->() const { return at_; }
        const_iterator& operator++() {
            --remaining_;
            if (++at_ == end_ && remaining_ > 0) {
                ++chunk_;
                enter();
            }
            return *this;
        }
        const_iterator operator++(int) {
            auto c = *this;
            ++*this;
            return c;
        }
        bool operator==(const const_iterator& o) const { return remaining_ == o.remaining_; }
        bool operator!=(const const_iterator& o) const { return remaining_ != o.remaining_; }

    private:
        void enter() {
            at_ = (*chunk_)->data();
            end_ = at_ + (*chunk_)->size();
        }
        const ChunkPtr* chunk_ = nullptr;
        const T* at_ = nullptr;
        const T* end_ = nullptr;
        std::size_t remaining_ = 0;
    };
    const_iterator begin() const { return {index_ ? index_->data() : nullptr, size_}; }
    const_iterator end() const { return {nullptr, 0}; }

    // Collects elements one by one and seals them into a vector; for building whole lists
    // (reading a file, filtering) without a copy per element.
    class Builder {
    public:
        void push_back(T value) {
            if (!current_) {
                current_ = std::make_shared<Chunk>();
                current_->reserve(kChunk);
            }
            current_->push_back(std::move(value));
            ++size_;
            if (current_->size() == kChunk) index_->push_back(std::move(current_));
        }
        std::size_t size() const noexcept { return size_; }
        PersistentVector build() && {
            if (current_) index_->push_back(std::move(current_));
            if (size_ == 0) return PersistentVector();
            return PersistentVector(std::move(index_), size_);
        }

    private:
        std::shared_ptr<Index> index_ = std::make_shared<Index>();
        std::shared_ptr<Chunk> current_;
        std::size_t size_ = 0;
    };

    static PersistentVector from(std::vector<T> values) {
        Builder b;
        for (auto& v : values) b.push_back(std::move(v));
        return std::move(b).build();
    }

private:
    PersistentVector(std::shared_ptr<const Index> idx, std::size_t n) : index_(std::move(idx)), size_(n) {}
    static const Index& emptyIndex() {
        static const Index e;
        return e;
    }

    std::shared_ptr<const Index> index_;
    std::size_t size_ = 0;
};

}  // namespace tavrin
