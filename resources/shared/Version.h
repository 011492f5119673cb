#pragma once
// The one place of the release's names and number, for the version resources and manifests of
// both programs. The programs read them back from their own version resource at run time.

#define VX_PRODUCT_NAME "Volarix"
#define VX_COMPANY_NAME "Korvanworks"
#define VX_PRODUCT_VERSION "4.0.0"
#define VX_VERSION_NUMBERS 4, 0, 0, 0
#define VX_COPYRIGHT "Copyright © Korvanworks"
