#pragma once
// The two word lists of the colourer: Visual Basic's function names and its keywords.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class WordLists {
 public:
  // The entries a word is found under, in the capitalisation that the colourer writes
  // back; empty where that list has none.
  struct Entry {
    std::string functionName;
    std::string keyword;
  };

  // Sets both lists to their texts; calling it again sets the same texts.
  void load();

  // Each list is one text: "*", the entries joined by "*", and a closing "*", every entry
  // in the capitalisation that the colourer writes back. Empty until load().
  const std::u16string& functionNames() const noexcept { return functionNames_; }
  const std::u16string& keywords() const noexcept { return keywords_; }

  // The entries equal to a word of letters and underscores given in lower case, as a
  // search for "*" & word & "*" in each list text finds them without regard to case (the
  // first one); nullptr when neither list has one.
  const Entry* find(std::string_view lowerCaseWord) const {
    if (lowerCaseWord.empty() || lowerCaseWord.size() > kLongestEntry) return nullptr;
    // Its entries have the word's length and first letter; the last letter, compared
    // first, sets most of them aside without a comparison of the whole.
    const char last = lowerCaseWord.back();
    for (const Keyed& k : buckets_[bucketOf(lowerCaseWord)])
      if (k.key.back() == last && k.key == lowerCaseWord) return &k.entry;
    return nullptr;
  }
  // No entry is longer: a longer word need not be looked up.
  static constexpr std::size_t kLongestEntry = 16;

 private:
  struct Keyed {
    std::string key;  // in lower case
    Entry entry;
  };
  // The bucket of a word by its length and its first letter ("_" after the letters).
  static std::size_t bucketOf(std::string_view lowerCaseWord) noexcept {
    const unsigned first = static_cast<unsigned char>(lowerCaseWord.front());
    return lowerCaseWord.size() * 27 + (first == '_' ? 26 : (first - 'a') % 26);
  }
  void add(std::u16string_view list, bool keywords);

  std::u16string functionNames_;
  std::u16string keywords_;
  // The entries by bucket: a word meets the few entries of its length and first letter,
  // mostly none, and is compared with those alone. The colourer looks up every word of
  // every page, most of them in neither list, so this costs less than a hash table,
  // which works out a hash and divides for each.
  std::array<std::vector<Keyed>, (kLongestEntry + 1) * 27> buckets_;
};

}  // namespace qm
