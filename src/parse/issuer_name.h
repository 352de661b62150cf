#pragma once

// Names of issuing bodies: the kinds of bodies, the provinces and centrally-run cities, the
// abbreviations of headers, and official capitalisation.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo::parse {

// Whether the upper-case text begins with the name of a kind of body ("SỞ", "BỘ",
// "ỦY BAN", "BỆNH VIỆN", "TRUNG TÂM", …), so that a header line holding it begins a body of
// its own rather than continuing the name above it.
bool begins_with_body_kind(std::string_view upper);

// The kind of body the name begins with, accent-free and lower-case ("uy ban nhan dan",
// "so", "toa an nhan dan"), or the empty text.
std::string body_kind(std::string_view name);

// Whether the accent-free, lower-case text is a province or centrally-run city, before or
// after the merger of 2025 ("bac ninh", "ho chi minh", "hue").
bool is_province_name(std::string_view folded);

// The place phrase in a name ("TỈNH BẮC NINH", "THÀNH PHỐ HỒ CHÍ MINH", "QUẬN 1",
// "TX. ĐỒNG XOÀI"): from its level word to the end, or (with `province_tail`) a province's
// name ending it; the word index where it begins, or nothing.
std::optional<std::size_t> place_start(const std::vector<std::string>& upper_words,
                                       bool province_tail = true);

// The header's abbreviations expanded where they are unmistakable (UBND, HĐND, TP., TX.,
// GD&ĐT, BHXH, LĐTBXH, THPT, …), in upper case.
std::string expand_abbreviations(std::string_view upper);

// A body's name in official capitalisation: its first word and proper names capitalised,
// the rest in small letters ("Ủy ban nhân dân tỉnh Bắc Ninh", "Sở Giáo dục và Đào tạo",
// "Tòa án nhân dân tối cao"); acronyms stay in capitals.
std::string official_case(std::string_view name);

}  // namespace kavelo::parse
