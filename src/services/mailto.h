#pragma once
// A mailto: address built from its parts. Every part is percent-encoded, so an address, subject
// or body can never add header fields, break the address or reach a command line as anything but
// data.
#include <string>

namespace services {

std::string MailtoAddress(const std::string& address, const std::string& subject, const std::string& body);
// Percent-encodes every byte except letters, digits, "-._~" and the characters in `keep`.
std::string PercentEncode(const std::string& text, const std::string& keep = "");

}  // namespace services
