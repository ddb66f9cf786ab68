// lw_tablec: compiles the readable sources in assets/ into the packaged files.
//
//   lw_tablec tables  SRC_DIR OUT_DIR     the six data tables, cross-checked
//   lw_tablec names   SRC_DIR OUT_DIR     the three random-name tables
//   lw_tablec table   NAME SRC OUT        one table alone (map, item, namex, ...)
//   lw_tablec texts   KEYS TSV OUT        commtext.xml
//   lw_tablec servers TSV OUT             ServerListData.xml
//
// Every source is checked completely before anything is written; a fault is
// reported as file:line and the run exits with status 1.

#include "tools/tablec/Checks.h"
#include "tools/tablec/Source.h"
#include "tools/tablec/Table.h"
#include "tools/tablec/Texts.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tablec;

void WriteTable(const Table& table, const std::string& out) {
    std::vector<std::uint8_t> bytes = table.Encode();
    WriteFileAtomically(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<Table> LoadAll(const std::vector<Schema>& schemas, const std::string& srcDir) {
    std::vector<Table> tables;
    for (const Schema& schema : schemas) {
        tables.push_back(Table::Load(schema, srcDir + "/" + std::string(schema.source)));
        CheckTable(tables.back());
    }
    return tables;
}

void WriteAll(const std::vector<Table>& tables, const std::string& outDir) {
    for (const Table& table : tables) {
        WriteTable(table, outDir + "/" + std::string(table.schema().output));
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: lw_tablec tables|names SRC_DIR OUT_DIR\n"
                 "       lw_tablec table NAME SRC OUT\n"
                 "       lw_tablec texts KEYS TSV OUT\n"
                 "       lw_tablec servers TSV OUT\n");
    return 2;
}

int Run(const std::vector<std::string>& args) {
    CheckSchemaLayouts();
    if (args.size() == 3 && args[0] == "tables") {
        std::vector<Table> tables = LoadAll(DataTableSchemas(), args[1]);
        CheckDataTableSet(tables);
        WriteAll(tables, args[2]);
    } else if (args.size() == 3 && args[0] == "names") {
        WriteAll(LoadAll(NameTableSchemas(), args[1]), args[2]);
    } else if (args.size() == 4 && args[0] == "table") {
        const Schema* schema = FindSchema(args[1]);
        if (schema == nullptr) {
            std::fprintf(stderr, "lw_tablec: unknown table '%s'\n", args[1].c_str());
            return 2;
        }
        Table table = Table::Load(*schema, args[2]);
        CheckTable(table);
        WriteTable(table, args[3]);
    } else if (args.size() == 4 && args[0] == "texts") {
        WriteFileAtomically(args[3], RenderFlatXml("commtext", LoadTexts(args[1], args[2])));
    } else if (args.size() == 3 && args[0] == "servers") {
        WriteFileAtomically(args[2], RenderFlatXml("serverlist", LoadServers(args[1])));
    } else {
        return Usage();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const CompileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lw_tablec: %s\n", e.what());
    }
    return 1;
}
