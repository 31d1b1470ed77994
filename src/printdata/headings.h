#pragma once
// The papers' headings come from the bill model's one heading reader (billing/heading.h); the
// old name stays for the papers that only ask it the community's name.

#include "billing/heading.h"

namespace printdata {

using Headings = billing::HeadingReader;

}  // namespace printdata
