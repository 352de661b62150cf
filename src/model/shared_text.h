#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kavelo::model {

// An immutable UTF-8 text in one heap block shared by its copies: eight bytes where a
// std::string takes 32, and one block where a record's copies would each hold their own.
// The empty text holds no block. Texts made by `pooled` are looked up in one process-wide
// pool first, so that every document naming the same issuer, type or date holds that text
// once; a pooled block leaves the pool with its last holder.
//
// Copies may be made, read and dropped on any thread; a text is changed only by assigning
// another to it.
class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string_view s);  // NOLINT: converts as a std::string does
    SharedText(const std::string& s) : SharedText(std::string_view(s)) {}
    SharedText(const char* s) : SharedText(std::string_view(s)) {}
    SharedText(std::nullptr_t) = delete;
    SharedText(const SharedText& other) noexcept;
    SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    SharedText& operator=(std::string_view s) { return *this = SharedText(s); }
    SharedText& operator=(const std::string& s) { return *this = SharedText(std::string_view(s)); }
    SharedText& operator=(const char* s) { return *this = SharedText(std::string_view(s)); }
    ~SharedText() { release(); }

    // The text from the pool, added to it when no holder has it yet.
    static SharedText pooled(std::string_view s);

    // Never a null pointer, as a std::string's data() never is.
    std::string_view view() const noexcept {
        return block_ == nullptr ? std::string_view("", 0) : std::string_view(block_->bytes, block_->size());
    }
    operator std::string_view() const noexcept { return view(); }  // NOLINT
    explicit operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return block_ == nullptr ? "" : block_->bytes; }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return block_ == nullptr ? 0 : block_->size(); }
    bool empty() const noexcept { return size() == 0; }
    void clear() noexcept {
        release();
        block_ = nullptr;
    }

    std::size_t find(std::string_view s, std::size_t from = 0) const noexcept { return view().find(s, from); }
    std::size_t rfind(std::string_view s, std::size_t from = std::string_view::npos) const noexcept {
        return view().rfind(s, from);
    }
    std::string substr(std::size_t from, std::size_t count = std::string_view::npos) const {
        return std::string(view().substr(from, count));
    }

    // How many texts the pool holds: for tests.
    static std::size_t pool_size();

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.block_ == b.block_ || a.view() == b.view();
    }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend std::strong_ordering operator<=>(const SharedText& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const SharedText& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.view(); }

private:
    // The head of a text: its size, then its bytes and a terminating zero. A text in a slab
    // has SLAB_BIT set in its size and no count of its own, as the slab counts the holders of
    // all its texts; any other text keeps its holders' count in the four bytes before its
    // head, with POOLED_BIT set on one the pool lists.
    struct Block {
        std::uint32_t size_word;
        char bytes[1];

        std::uint32_t size() const noexcept { return size_word & SIZE_MASK; }
        bool in_slab() const noexcept { return (size_word & SLAB_BIT) != 0; }
        std::atomic<std::uint32_t>& refs() noexcept {
            return *reinterpret_cast<std::atomic<std::uint32_t>*>(reinterpret_cast<char*>(this) -
                                                                  sizeof(std::uint32_t));
        }
    };
    static constexpr std::uint32_t SLAB_BIT = 0x8000'0000u;
    static constexpr std::uint32_t SIZE_MASK = ~SLAB_BIT;

    explicit SharedText(Block* block) noexcept : block_(block) {}
    static void hold(Block* block) noexcept;
    void release() noexcept;
    // Blocks without a count: none, or the mark OptionalText uses for "no text", which
    // reads as the empty text.
    bool counted() const noexcept { return block_ != nullptr && block_ != &ABSENT; }
    static constinit Block ABSENT;

    Block* block_ = nullptr;

    friend class TextPool;
    friend class SharedTextSlab;
    friend class OptionalText;
};

// A text that may be absent, with std::optional<SharedText>'s interface in the eight bytes
// of a SharedText (the optional's flag and padding would double them). "Present and empty"
// and "absent" stay apart, as the data file's "" and null do.
class OptionalText {
public:
    OptionalText() noexcept : text_(&SharedText::ABSENT) {}
    OptionalText(std::nullopt_t) noexcept : OptionalText() {}             // NOLINT
    OptionalText(SharedText text) noexcept : text_(std::move(text)) {}    // NOLINT
    OptionalText(std::string_view s) : text_(s) {}                        // NOLINT
    OptionalText(const std::string& s) : text_(std::string_view(s)) {}    // NOLINT
    OptionalText(const char* s) : text_(std::string_view(s)) {}           // NOLINT
    OptionalText(const std::optional<std::string>& s) : OptionalText() {  // NOLINT
        if (s) text_ = SharedText(std::string_view(*s));
    }
    OptionalText(const OptionalText&) noexcept = default;
    OptionalText& operator=(const OptionalText&) noexcept = default;
    // A moved-from OptionalText holds no text.
    OptionalText(OptionalText&& other) noexcept : text_(std::move(other.text_)) {
        other.text_.block_ = &SharedText::ABSENT;
    }
    OptionalText& operator=(OptionalText&& other) noexcept {
        if (this != &other) {
            text_ = std::move(other.text_);
            other.text_.block_ = &SharedText::ABSENT;
        }
        return *this;
    }
    OptionalText& operator=(std::nullopt_t) noexcept {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return text_.block_ != &SharedText::ABSENT; }
    explicit operator bool() const noexcept { return has_value(); }
    const SharedText& operator*() const noexcept { return text_; }
    const SharedText* operator->() const noexcept { return &text_; }
    const SharedText& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return text_;
    }
    SharedText value_or(std::string_view other) const { return has_value() ? text_ : SharedText(other); }
    void reset() noexcept { text_ = SharedText(&SharedText::ABSENT); }
    std::optional<std::string> to_optional_string() const {
        return has_value() ? std::optional<std::string>(text_.str()) : std::nullopt;
    }

    friend bool operator==(const OptionalText& a, const OptionalText& b) noexcept {
        return a.has_value() == b.has_value() && a.text_ == b.text_;
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const OptionalText& a, std::string_view b) noexcept {
        return a.has_value() && a.text_ == b;
    }
    friend bool operator==(const OptionalText& a, const std::string& b) noexcept {
        return a.has_value() && a.text_ == b;
    }
    friend bool operator==(const OptionalText& a, const char* b) noexcept {
        return a.has_value() && a.text_ == b;
    }
    friend bool operator==(const OptionalText& a, const std::optional<std::string>& b) noexcept {
        return a.has_value() == b.has_value() && (!b || a.text_ == *b);
    }

private:
    SharedText text_;
};

// Makes texts for one thread that makes many of them at once (a reader of the data file, the
// search texts of a whole list): their blocks are laid end to end in large slabs instead of
// each taking an allocation of its own, which saves the allocator's header and rounding on
// every one. A slab is freed with the last text in it; until then the room of texts already
// dropped stays taken, so texts that are replaced one by one later are made the plain way.
class SharedTextSlab {
public:
    SharedTextSlab() = default;
    SharedTextSlab(const SharedTextSlab&) = delete;
    SharedTextSlab& operator=(const SharedTextSlab&) = delete;
    ~SharedTextSlab() { retire(); }

    SharedText make(std::string_view s);

    static constexpr std::size_t SLAB_BYTES = std::size_t{256} << 10;
    // Longer texts get a block of their own.
    static constexpr std::size_t LARGEST = SLAB_BYTES / 16;

private:
    struct Slab;
    friend class SharedText;
    void retire() noexcept;
    Slab* slab_ = nullptr;
    std::size_t used_ = 0;
};

// One reader's memo of pooled texts: a text it met before is found without the pool's lock,
// so that threads reading one list side by side do not queue for the same few texts. It
// forgets everything once it holds LIMIT texts.
class SharedTextMemo {
public:
    static constexpr std::size_t LIMIT = 4096;
    SharedText get(std::string_view s);

private:
    // Keys view the block their value holds.
    std::unordered_map<std::string_view, SharedText> memo_;
};

inline std::string operator+(const SharedText& a, const SharedText& b) { return a.str() + b.str(); }
inline std::string operator+(const std::string& a, const SharedText& b) { return a + std::string(b.view()); }
inline std::string operator+(const SharedText& a, const std::string& b) { return std::string(a.view()) + b; }
inline std::string operator+(const SharedText& a, const char* b) { return std::string(a.view()) + b; }

}  // namespace kavelo::model
