#include "site/site_run.h"

#include "platform/error.h"

namespace qm::site {

SiteResult writeSite(MainView&, const SiteOptions&) {
  throw Error(err::ApplicationDefined, u"the site is not built yet");
}

}  // namespace qm::site
