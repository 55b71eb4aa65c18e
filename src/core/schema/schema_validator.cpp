/*
 * Connects the public schema interface to the compiler and the evaluator. Compilation fills a
 * program once; afterwards it is reached only through a const object, and both kinds of validation
 * run the same evaluator over it.
 */
#include "core/schema/schema_validator.h"

#include "core/schema/schema_compiler.h"
#include "core/schema/schema_evaluator.h"
#include "core/schema/schema_program.h"

namespace quorvel::schema {

std::shared_ptr<const CompiledSchema> compileSchema(std::string_view schemaText, std::string_view baseUri,
                                                    const SchemaOptions &options)
{
    auto impl = std::make_unique<CompiledSchema::Impl>();
    // Filled in place on the heap: handing over the pointer later leaves the program at its
    // address, so raw pointers between its nodes stay valid.
    detail::compileProgram(impl->program, schemaText, baseUri, options, true);
    return std::make_shared<const CompiledSchema>(std::move(impl));
}

CompiledSchema::CompiledSchema(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CompiledSchema::~CompiledSchema() = default;

Draft CompiledSchema::draft() const
{
    return m_impl->program.draft;
}

std::vector<SchemaError> CompiledSchema::validate(const tree::JsonTree &instance) const
{
    return detail::evaluate(m_impl->program, instance, false);
}

bool CompiledSchema::isValid(const tree::JsonTree &instance) const
{
    return detail::evaluate(m_impl->program, instance, true).empty();
}

} // namespace quorvel::schema
