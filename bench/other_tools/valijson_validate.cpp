// The comparison for `quorvel-cli validate --schema`: Debian's valijson (with nlohmann::json
// for reading) validating FILE against SCHEMA. Exit status 0 when valid, 1 when not.
//
//   valijson_validate SCHEMA FILE
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: valijson_validate SCHEMA FILE\n");
        return 2;
    }
    std::ifstream schemaFile(argv[1]);
    std::ifstream documentFile(argv[2]);
    const nlohmann::json schemaDocument = nlohmann::json::parse(schemaFile);
    const nlohmann::json document = nlohmann::json::parse(documentFile);
    valijson::Schema schema;
    valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
    parser.populateSchema(valijson::adapters::NlohmannJsonAdapter(schemaDocument), schema);
    valijson::Validator validator;
    const bool valid = validator.validate(schema, valijson::adapters::NlohmannJsonAdapter(document), nullptr);
    std::printf("%s: %s\n", argv[2], valid ? "valid" : "invalid");
    return valid ? 0 : 1;
}
