// The converter on arbitrary bytes as its markup. An error of the tool's own is an answer;
// any other exception, a crash, a hang or a sanitizer report is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "colouring/rtf_to_html.h"
#include "platform/error.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  try {
    qm::ColourSlots slots;
    const std::string html = qm::convertRtfToHtml(markup, slots);
    // Every slot is an HTML colour or, before any table set it, empty.
    for (const auto& slot : slots.slot) {
      if (!slot.empty() && (slot.size() != 7 || slot[0] != u'#')) std::abort();
    }
    (void)html;
  } catch (const qm::Error&) {
  }
  return 0;
}
