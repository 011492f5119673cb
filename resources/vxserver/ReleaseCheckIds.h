#pragma once
// Texts of the release check.

// Where the maker describes the current release, without a scheme.
#define IDS_RELEASE_DESCRIPTION_ADDRESS 151
// The changes of a release whose description names none, formed with the product name.
#define IDS_DEFAULT_RELEASE_CHANGES 173
// The maker's home page: the download page of a release that names no usable one.
#define IDS_HOME_PAGE 174
// The failure of the release check's thread, formed with the file name and the version.
#define IDS_RELEASE_CHECK_ERROR 181
