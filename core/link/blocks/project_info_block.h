#pragma once
// Project information block (commands 'R' / 'r'): project name and file name, 64 bytes each.
#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

Payload EncodeProjectInfo(const TProjectRec& prj);

// `base` with Prj_Name and Prj_File from the answer (LEN through CS); fewer than 128 data
// bytes give BlockErrc::AnswerLength.
Decoded<TProjectRec> DecodeProjectInfoAnswer(ByteSpan answer, const TProjectRec& base);

}  // namespace qx::blocks
