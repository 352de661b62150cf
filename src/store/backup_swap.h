#pragma once

// Putting a restore's staged attachments in place and saving the data file, so that a run
// cut short at any moment leaves start-up (recover_interrupted_restore) able to make the
// data folder consistent again. Internal to the store library.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/result.h"
#include "store/backup_plan.h"
#include "store/data_file.h"

namespace kavelo::store {

// Inside the staged folder of a replacing restore while it becomes the attachments folder:
// this plus the run's token. '#' is never in an attachment's name.
inline constexpr std::string_view RESTORE_MARK_PREFIX = "restore#";

// The run's token of a staging folder: its 16 hex digits, or a fresh token for a folder not
// named by create_staging_folder.
std::string restore_token(const std::filesystem::path& staging);

// Swaps the staging folder in as the attachments folder and saves `store`; on failure the
// attachments folder and the data file are as they were.
Status replace_attachments_and_save(StoreLocation& location, const model::Data& store,
                                    const std::filesystem::path& staging);

// Moves a merge's staged attachments into the attachments folder and saves `store`. A file
// already at a move's name (no document of the store uses it: plan_import saw to that) is
// taken as it is when its SHA-256 equals the staged file's, and replaced otherwise. On
// failure the files moved in are removed again.
Status merge_attachments_and_save(StoreLocation& location, const model::Data& store,
                                  const std::vector<AttachmentMove>& moves);

}  // namespace kavelo::store
