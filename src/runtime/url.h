// Opening a web page in the system's browser.
#pragma once
#include <string>

namespace rt {

// True for an address that may be handed to the system's opener: http:// or
// https://, a host, no blanks, no control characters, at most 2048 bytes.
bool is_web_address(const std::string& url);

// How the system opens a web page; the program installs the window backend's.
using WebOpener = bool (*)(const std::string& url);
void set_web_opener(WebOpener opener);

// Hands a web address to the system's browser; anything but a web address is
// refused. The address goes to the opener as a single argument, never through
// a shell. True when it was handed on; the opener may still fail later, which
// nobody is told about. Without an opener (a test in the same process) nothing
// is opened and the answer is false.
bool open_url(const std::string& url);

}  // namespace rt
