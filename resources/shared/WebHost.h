#pragma once
// The maker's web site in the string tables of both programs. The host is one build setting,
// VX_WEB_HOST, which the build hands to the resource compiler as a bare name (with a port when
// it has one); resource scripts cannot join string literals, so each address is made here in one
// piece:
//     IDS_HOME_PAGE VX_WEB_ADDRESS(/)
//     IDS_LIBRARY_PAGE VX_WEB_ADDRESS(/products/quarzel/default.aspx)
// The empty calls keep the preprocessor from putting blanks between the pieces, and from reading
// the scheme's two slashes as a comment.
#ifndef VX_WEB_HOST
#error "VX_WEB_HOST, the maker's web host, comes from the build"
#endif

// The pieces must touch: a blank inside VX_WEB_ADDRESS would end up in every address.
// clang-format off
#define VX_WEB_STRINGIZE_(text) #text
#define VX_WEB_STRINGIZE(text) VX_WEB_STRINGIZE_(text)
#define VX_WEB_SLASH() /
#define VX_WEB_HOST_NAME() VX_WEB_HOST
#define VX_WEB_ADDRESS(path) VX_WEB_STRINGIZE(http:/VX_WEB_SLASH()VX_WEB_HOST_NAME()path)
// clang-format on
