#include "model/shared_text.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace kavelo::model {
namespace {

// Holder counts stay far below this bit: it marks a pooled block.
constexpr std::uint32_t POOLED_BIT = 0x8000'0000u;
constexpr std::size_t COUNT_BYTES = sizeof(std::uint32_t);  // before the head of a counted block
constexpr std::size_t HEAD_BYTES = sizeof(std::uint32_t);   // the size

}  // namespace

// The pool: shards by hash, each a set of the blocks it lists under a lock of its own, so
// that the threads of a parallel load seldom wait for each other. It is made once and never
// destroyed: texts in static objects may be dropped after everything else is gone.
class TextPool {
public:
    static TextPool& instance() {
        static TextPool* const pool = new TextPool;
        return *pool;
    }

    SharedText get(std::string_view s) {
        const std::size_t hash = std::hash<std::string_view>()(s);
        Shard& shard = shards_[hash % SHARDS];
        std::lock_guard lock(shard.mutex);
        if (auto it = shard.blocks.find(s); it != shard.blocks.end()) {
            (*it)->refs().fetch_add(1, std::memory_order_relaxed);
            return SharedText(*it);
        }
        SharedText::Block* block = allocate(s, POOLED_BIT | 1u);
        shard.blocks.insert(block);
        return SharedText(block);
    }

    // Drops the holder that believed itself the last; the block goes when it was.
    void release_last(SharedText::Block* block) {
        const std::string_view s(block->bytes, block->size());
        Shard& shard = shards_[std::hash<std::string_view>()(s) % SHARDS];
        std::unique_lock lock(shard.mutex);
        if (block->refs().fetch_sub(1, std::memory_order_acq_rel) != (POOLED_BIT | 1u)) return;
        shard.blocks.erase(block);
        lock.unlock();
        free_counted(block);
    }

    std::size_t size() {
        std::size_t n = 0;
        for (Shard& shard : shards_) {
            std::lock_guard lock(shard.mutex);
            n += shard.blocks.size();
        }
        return n;
    }

    static SharedText::Block* allocate(std::string_view s, std::uint32_t refs) {
        if (s.size() > SharedText::SIZE_MASK) throw std::length_error("text too long");
        char* memory = static_cast<char*>(::operator new(COUNT_BYTES + HEAD_BYTES + s.size() + 1));
        new (memory) std::atomic<std::uint32_t>(refs);
        auto* block = reinterpret_cast<SharedText::Block*>(memory + COUNT_BYTES);
        block->size_word = static_cast<std::uint32_t>(s.size());
        std::memcpy(block->bytes, s.data(), s.size());
        block->bytes[s.size()] = '\0';
        return block;
    }

    static void free_counted(SharedText::Block* block) noexcept {
        block->refs().~atomic();
        ::operator delete(reinterpret_cast<char*>(block) - COUNT_BYTES);
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
        std::size_t operator()(const SharedText::Block* b) const noexcept {
            return (*this)(std::string_view(b->bytes, b->size()));
        }
    };
    struct Equal {
        using is_transparent = void;
        static std::string_view of(const SharedText::Block* b) {
            return std::string_view(b->bytes, b->size());
        }
        static std::string_view of(std::string_view s) { return s; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept {
            return of(a) == of(b);
        }
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_set<SharedText::Block*, Hash, Equal> blocks;
    };
    static constexpr std::size_t SHARDS = 64;
    std::array<Shard, SHARDS> shards_;
};

// The head of a slab: the count of the holders of its texts, plus one while a SharedTextSlab
// fills it. Slabs are aligned to their size, so a block finds its slab from its own address.
struct SharedTextSlab::Slab {
    std::atomic<std::size_t> live{1};

    static Slab* of(const void* block) {
        return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(SLAB_BYTES - 1));
    }
    static Slab* make() { return new (::operator new(SLAB_BYTES, std::align_val_t(SLAB_BYTES))) Slab; }
    void drop() noexcept {
        if (live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~Slab();
            ::operator delete(this, std::align_val_t(SLAB_BYTES));
        }
    }
};

SharedText SharedTextSlab::make(std::string_view s) {
    static_assert(offsetof(SharedText::Block, bytes) == HEAD_BYTES);
    static_assert(alignof(SharedText::Block) <= 4 && sizeof(Slab) % 4 == 0);
    if (s.empty()) return SharedText();
    if (s.size() > LARGEST) return SharedText(s);
    const std::size_t need = (HEAD_BYTES + s.size() + 1 + 3) & ~std::size_t{3};
    if (slab_ == nullptr || used_ + need > SLAB_BYTES) {
        retire();
        slab_ = Slab::make();
        used_ = (sizeof(Slab) + 3) & ~std::size_t{3};
    }
    auto* block = reinterpret_cast<SharedText::Block*>(reinterpret_cast<char*>(slab_) + used_);
    block->size_word = static_cast<std::uint32_t>(s.size()) | SharedText::SLAB_BIT;
    std::memcpy(block->bytes, s.data(), s.size());
    block->bytes[s.size()] = '\0';
    used_ += need;
    slab_->live.fetch_add(1, std::memory_order_relaxed);
    return SharedText(block);
}

void SharedTextSlab::retire() noexcept {
    if (slab_ != nullptr) slab_->drop();
    slab_ = nullptr;
}

constinit SharedText::Block SharedText::ABSENT{0, {0}};

SharedText::SharedText(std::string_view s) {
    if (!s.empty()) block_ = TextPool::allocate(s, 1);
}

void SharedText::hold(Block* block) noexcept {
    if (block->in_slab())
        SharedTextSlab::Slab::of(block)->live.fetch_add(1, std::memory_order_relaxed);
    else
        block->refs().fetch_add(1, std::memory_order_relaxed);
}

SharedText::SharedText(const SharedText& other) noexcept : block_(other.block_) {
    if (counted()) hold(block_);
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    if (other.counted()) hold(other.block_);
    release();
    block_ = other.block_;
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this != &other) {
        release();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

SharedText SharedText::pooled(std::string_view s) {
    if (s.empty()) return SharedText();
    return TextPool::instance().get(s);
}

SharedText SharedTextMemo::get(std::string_view s) {
    if (s.empty()) return SharedText();
    if (auto it = memo_.find(s); it != memo_.end()) return it->second;
    if (memo_.size() >= LIMIT) memo_.clear();
    SharedText t = SharedText::pooled(s);
    memo_.emplace(t.view(), t);
    return t;
}

std::size_t SharedText::pool_size() { return TextPool::instance().size(); }

void SharedText::release() noexcept {
    if (!counted()) return;
    if (block_->in_slab()) {
        SharedTextSlab::Slab::of(block_)->drop();
        return;
    }
    std::atomic<std::uint32_t>& count = block_->refs();
    std::uint32_t refs = count.load(std::memory_order_relaxed);
    // Another holder stays: one fewer, without a lock.
    while ((refs & ~POOLED_BIT) > 1) {
        if (count.compare_exchange_weak(refs, refs - 1, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
    if (refs & POOLED_BIT) {
        // The pool can hand the block out again until its lock is held.
        TextPool::instance().release_last(block_);
        return;
    }
    // The only holder: nobody else can reach the block.
    std::atomic_thread_fence(std::memory_order_acquire);
    TextPool::free_counted(block_);
}

}  // namespace kavelo::model
