#pragma once
// A program's command-line options, for the game and the authors' tools. Options bind to the
// caller's variables; parse() fills them, or says how the program should end (--help, a bad
// argument). The parsing itself lives in one file, so a program that reads options does not
// compile the parser again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class Option;
}

namespace lw {

class CommandLine {
 public:
  /// One option, to refine after it is added: o.required().existingFile().
  class Option {
   public:
    Option& required();
    Option& existingFile();
    Option& existingDirectory();
    /// Takes exactly this many values after the option's name.
    Option& values(int count);
    /// May not be given together with `other`.
    Option& excludes(Option& other);
    /// Whether the option was given on the command line.
    bool given() const;

    explicit Option(CLI::Option* parsed) : parsed_(parsed) {}

   private:
    CLI::Option* parsed_;
  };

  explicit CommandLine(const std::string& description, const std::string& programName = "");
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  /// An option with a value, bound to `value`: std::string, std::vector<std::string> (one or more
  /// values), int, unsigned, long long, std::uint64_t or double (the parser is compiled for these).
  template <class T>
  Option& option(const std::string& name, T& value, const std::string& help);
  Option& flag(const std::string& name, bool& value, const std::string& help);
  /// A flag that prints `text` and ends the program successfully.
  void versionFlag(const std::string& name, const std::string& text, const std::string& help);
  /// Arguments it does not know are left alone instead of being an error.
  void allowExtras();

  /// Reads the arguments into the bound variables. Empty: carry on. Otherwise the program ends
  /// with the returned code: 0 after --help or the version, non-zero after a bad argument,
  /// whose message is printed to standard error.
  std::optional<int> parse(int argc, const char* const* argv);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lw
