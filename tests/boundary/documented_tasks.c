/* The snippets of docs/api.md, which the build takes out of that page. */
#include <hbarm/hbarm.h>
#include <stdio.h>
#include <unistd.h>

#include "api_snippets.inc"
