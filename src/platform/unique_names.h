#pragma once
// Names made unique within a run: a page's name, a folder's, an id of a page. A name is
// given as it is while it is free, else with a number, 2, 3, ..., put into it where the
// rules of its kind of name say ("Form1_2", "Main.frm-2.html", "Tools-2").
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qm {

template <class String>
class UniqueNames {
 public:
  using View = std::basic_string_view<typename String::value_type>;

  struct Rules {
    // The key names are told apart by (their lower case, for names that ignore case);
    // none folds nothing.
    std::function<String(View)> fold;
    // The name made of `base` and the number n (2, 3, ...).
    std::function<String(View base, long long n)> numbered;
    // The keys a name takes once given, from its folded form (the pages a base name
    // stands for); none takes the folded name alone.
    std::function<std::vector<String>(const String& folded)> keys;
  };

  explicit UniqueNames(Rules rules) : rules_(std::move(rules)) {}

  // Keeps a key from ever being given (the name of a file of the run's own).
  void reserve(String key) { taken_.insert(std::move(key)); }

  // The name itself when it is free, else the first free numbered name. With
  // `alwaysNumbered` the name itself is never given, only its numbered names.
  String claim(View base, bool alwaysNumbered = false) {
    String name(base);
    String folded = fold(name);
    if (alwaysNumbered || !isFree(folded)) {
      // Names once given stay taken, so every number below the last one given for this
      // base is taken still: the search goes on from there, and many equal names cost no
      // more each than as many different ones.
      long long& n = next_.try_emplace(folded, 2).first->second;
      do {
        name = rules_.numbered(base, n++);
        folded = fold(name);
      } while (!isFree(folded));
    }
    if (rules_.keys) {
      for (String& key : rules_.keys(folded)) taken_.insert(std::move(key));
    } else {
      taken_.insert(std::move(folded));
    }
    return name;
  }

  void clear() {
    taken_.clear();
    next_.clear();
  }

 private:
  String fold(const String& name) const { return rules_.fold ? rules_.fold(name) : name; }

  bool isFree(const String& folded) const {
    if (!rules_.keys) return !taken_.contains(folded);
    for (const String& key : rules_.keys(folded))
      if (taken_.contains(key)) return false;
    return true;
  }

  Rules rules_;
  std::unordered_set<String> taken_;
  std::unordered_map<String, long long> next_;  // by folded base: the number to try next
};

}  // namespace qm
