/*
 * Finds an object's header among the records CheckContainer collects from the container files, and
 * cuts it down to a type name and link count.
 */
#include "store/TsxDataStoreFixture.h"

#include "store/DSObjectHeader.h"

namespace velk::test {

std::optional<DSObjectHeader> TsxDataStoreFixture::Header(const std::string& objectName, const std::string& root)
{
    std::vector<StoreRecord> records;
    // A reported problem fails the test but does not stop the search.
    EXPECT_EQ(CheckContainer(StoreFolder(root), "velkdatastore", &records), std::vector<std::string>{});
    for (const StoreRecord& record : records) {
        DSObjectHeader header;
        // "PNL1" matches only "PNL1m", letter case included; a header that does not decode counts
        // as absent.
        if (record.name == objectName + "m" && DecodeObjectHeader(record.data, header))
            return header;
    }
    return std::nullopt;
}

std::optional<TsxDataStoreFixture::HeaderSummary> TsxDataStoreFixture::Summary(const std::string& objectName,
                                                                          const std::string& root)
{
    const std::optional<DSObjectHeader> header = Header(objectName, root);
    if (!header)
        return std::nullopt;
    return HeaderSummary{header->info.typeName, header->links.size()};
}

}  // namespace velk::test
