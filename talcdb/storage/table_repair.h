// RepairDatabase: mends what an operation stopped part-way (a process killed,
// a machine that lost power) can leave behind in a database file, so that
// `talcdb check` passes again:
//  - a record total ahead of the records: slots at the end whose record-tab
//    block or record is not in the file are given up (the total is lowered);
//    such a slot between good ones is marked deleted;
//  - an index chain that misses live records (a record appended or changed
//    whose link was not yet written): each is linked in at its key's place;
//  - an index chain that links to a slot that does not exist or loops back:
//    it is cut there, and what it then misses is linked in as above.
// Every change is one of the engine's own crash-safe steps, so a repair that
// is itself stopped can be run again. Runs under the file lock; an encrypted
// database must have been given its password. One line of the report per
// thing mended; an empty report means the file needed nothing.
#pragma once

#include <string>
#include <vector>

#include "talcdb/format/file_io.h"

namespace talcdb {

std::vector<std::string> RepairDatabase(TTalcDBFileIO& io);

}  // namespace talcdb
