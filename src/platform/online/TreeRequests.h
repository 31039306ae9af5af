#pragma once

#include <string>

#include "platform/online/HostedDatabase.h"
#include "platform/online/store/SqliteTree.h"

// The hosted-database requests answered from a local tree, shared by the embedded database and
// the test double (and by a server that serves the same tree). Bad paths, bad JSON and storage
// failures come back as errors, never as exceptions.
namespace engine::treerequests {

ReadResult Read(SqliteTree& tree, const std::string& path);
ChildrenResult ReadOrdered(SqliteTree& tree, const std::string& path, const std::string& child,
                           int limitToLast);
WriteResult Write(SqliteTree& tree, const std::string& path, const std::string& json);
TransactionResult Transact(SqliteTree& tree, const std::string& path,
                           const TransactionUpdate& update);

}  // namespace engine::treerequests
