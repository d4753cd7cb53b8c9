/*
 * Wraps a CLI11 parser behind an opaque Impl. Adding an option or flag registers the caller's
 * variable with the app and returns a wrapper, whose refinements act on the parser's own option
 * and return the wrapper for chaining. parse() writes through the registered references, so those
 * variables must still be alive when it runs.
 */
#include "engine/cli/command_line.h"

#include <CLI/CLI.hpp>

#include <deque>

namespace lw {

struct CommandLine::Impl {
  CLI::App app;
  std::deque<Option> options;  // a deque keeps each option's address as more are added

  Impl(const std::string& description, const std::string& name) : app(description, name) {}

  // The app owns the parsed option; the wrapper only points at it, so a returned reference is good
  // for as long as this Impl.
  Option& add(CLI::Option* parsed) { return options.emplace_back(parsed); }
};

CommandLine::Option& CommandLine::Option::required() {
  parsed_->required();
  return *this;
}
CommandLine::Option& CommandLine::Option::existingFile() {
  parsed_->check(CLI::ExistingFile);
  return *this;
}
CommandLine::Option& CommandLine::Option::existingDirectory() {
  parsed_->check(CLI::ExistingDirectory);
  return *this;
}
CommandLine::Option& CommandLine::Option::values(int count) {
  parsed_->expected(count);
  return *this;
}
CommandLine::Option& CommandLine::Option::excludes(Option& other) {
  parsed_->excludes(other.parsed_);
  return *this;
}
// Counts parsed results, so it is false until parse() has run.
bool CommandLine::Option::given() const { return parsed_->count() > 0; }

CommandLine::CommandLine(const std::string& description, const std::string& programName)
    : impl_(std::make_unique<Impl>(description, programName)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
CommandLine::~CommandLine() = default;

template <class T>
CommandLine::Option& CommandLine::option(const std::string& name, T& value, const std::string& help) {
  return impl_->add(impl_->app.add_option(name, value, help));
}
// The template body is visible only in this file, so a value type without a line here fails at
// link time.
template CommandLine::Option& CommandLine::option(const std::string&, std::string&, const std::string&);
template CommandLine::Option& CommandLine::option(const std::string&, std::vector<std::string>&, const std::string&);
template CommandLine::Option& CommandLine::option(const std::string&, int&, const std::string&);
template CommandLine::Option& CommandLine::option(const std::string&, unsigned&, const std::string&);
template CommandLine::Option& CommandLine::option(const std::string&, long long&, const std::string&);
template CommandLine::Option& CommandLine::option(const std::string&, std::uint64_t&, const std::string&);
template CommandLine::Option& CommandLine::option(const std::string&, double&, const std::string&);

CommandLine::Option& CommandLine::flag(const std::string& name, bool& value, const std::string& help) {
  return impl_->add(impl_->app.add_flag(name, value, help));
}
void CommandLine::versionFlag(const std::string& name, const std::string& text, const std::string& help) {
  impl_->app.set_version_flag(name, text, help);
}
void CommandLine::allowExtras() { impl_->app.allow_extras(); }

std::optional<int> CommandLine::parse(int argc, const char* const* argv) {
  try {
    impl_->app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive as exceptions too; exit() prints their text and gives 0,
    // which still means stop, unlike nullopt.
    return impl_->app.exit(e);
  }
  return std::nullopt;
}

}  // namespace lw
