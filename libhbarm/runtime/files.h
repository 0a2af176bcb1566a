// The file helpers of the runtime, one topic a header, gathered for the callers that use several.
#pragma once

#include "runtime/file_names.h"
#include "runtime/flocks.h"
#include "runtime/lock_files.h"
#include "runtime/new_files.h"
#include "runtime/text_lines.h"
#include "runtime/whole_files.h"
