#pragma once
// The status bar's words for what happened on the line: what went out (the write notice), why an
// operation ended without what it was for, how noisy the line is, how a read for comparing came
// out, and the sync state's tooltip. Texts only; the link supervisor shows them.

#include "link/Operation.h"
#include "model/UnitSync.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::app {

// What a frame that went out did, for the notice "HH:mm:ss odesláno do ŘJ: ..."; nothing for polls
// and requests, which only ask, for the command that announces the block (the block says it) and
// for the STAVJ frame of a store (the store says it).
// otherEdits: for the lambda/TPS page's choices, which go as the whole block, the other registers
// whose unsent edits went with them.
[[nodiscard]] std::optional<QString> writeNotice(const link::SentFrame& frame, const std::vector<int>& otherEdits = {});

// An operation that ended without what it was for, named with the reason; nothing for one that
// ended as it should, and for an operation asked for without a line (a box says that).
[[nodiscard]] std::optional<QString> failureText(const link::OperationEnd& end);

// The link state's remark when, over the last while, refused replies outnumber accepted ones.
[[nodiscard]] std::optional<QString> noiseText(std::uint64_t accepted, std::uint64_t refused);

// What a read for comparing found: how many registers of the unit differ from the tool's block.
[[nodiscard]] QString compareReadText(int differing);

// Start-up: the settings file could not be read; the folder of the configuration files is not there
// to use (saves into it then fail with the store's own box).
[[nodiscard]] QString settingsUnreadableText(const QString& fileName);
[[nodiscard]] QString dataFolderProblemText(const QString& folder);

// The sync state's tooltip.
[[nodiscard]] QString syncTip(model::SyncState state);

}  // namespace vorn::app
