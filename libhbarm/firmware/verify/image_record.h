// Describing a PRG or absolute image in a resource record, and matching that against an adapter family.
#pragma once

#include <hbarm/firmware_verification.h>

#include "firmware/checks/program_checks.h"
#include "firmware/image/absolute_image.h"

namespace hbarm {

// Each reads a file from its start, and leaves the record as far as it got. An image for another family is not always
// an error here: its record then has an Hba_type that suitsFamily refuses.

RM_STATUS VerifyPrg(ImageFile& file, Sra& sra, const ImageTarget& target, VpdVerdict& fVerified);

/// An absolute image for a family without the 2 MB flash layout.
RM_STATUS VerifyAwcDwc(ImageFile& file, Sra& sra);

/// One for a family with it.
RM_STATUS VerifyImbrelFile(ImageFile& file, FileKind kind, ChecksumType type, const ImageTarget& target, Sra& sra,
                           VpdVerdict& fVerified);

bool suitsFamily(const Sra& sra, uint32_t family);

}  // namespace hbarm
