// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/cli/commands/CommandLine.h"

#include <algorithm>

namespace tamzor::cli {

namespace {

// Exact, case-sensitive match on the name with its dashes. The first matching rule wins, and the
// pointer is valid only while `rules` lives.
const OptionRule* findRule(const std::vector<OptionRule>& rules, const std::string& name) {
  auto found = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& rule) { return rule.name == name; });
  return found == rules.end() ? nullptr : &*found;
}

// For the command "render" this gives " (see 'tamzor render --help')", which is appended to usage
// messages.
std::string seeHelp(const std::string& command) { return " (see 'tamzor " + command + " --help')"; }

}  // namespace

// The last value given wins. A flag is stored as an empty string, so a given flag returns a
// pointer to "", not nullptr; test flags with has().
const std::string* ParsedArguments::value(const std::string& option) const {
  auto found = options.find(option);
  if (found == options.end() || found->second.empty()) return nullptr;
  return &found->second.back();
}

// The static empty vector lets an absent option return a reference that outlives the call.
const std::vector<std::string>& ParsedArguments::values(const std::string& option) const {
  static const std::vector<std::string> none;
  auto found = options.find(option);
  return found == options.end() ? none : found->second;
}

Outcome<ParsedArguments> parseArguments(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                                        const std::string& command) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument, a lone "-", any text not starting with '-', and everything after "--"
    // (even "-h") count as positionals.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.positionals.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Help is caught before any rule lookup, so commands declare no rule for it. Parsing goes on,
    // so a later bad option still fails.
    if (argument == "-h" || argument == "--help") {
      parsed.helpRequested = true;
      continue;
    }
    // Splits at the first '=': "--set=A=1" gives the name "--set" and the value "A=1". Without
    // '=', substr(0, npos) keeps the whole argument as the name.
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const OptionRule* rule = findRule(rules, name);
    if (rule == nullptr) return usageFailure("unknown option " + quoted(name) + " for " + command + seeHelp(command));
    if (!rule->repeatable && parsed.has(name)) return usageFailure("option " + name + " is given more than once");
    if (!rule->takesValue) {
      if (equals != std::string::npos) return usageFailure("option " + name + " takes no value");
      parsed.add(name, "");
      continue;
    }
    if (equals != std::string::npos) {
      parsed.add(name, argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken even when it starts with '-', so "--gate -55" gives the value
      // "-55".
      parsed.add(name, arguments[++i]);
    } else {
      return usageFailure("option " + name + " needs a value" + seeHelp(command));
    }
  }
  return parsed;
}

Status expectPositionals(const ParsedArguments& parsed, std::size_t least, std::size_t most,
                         const std::string& command) {
  const std::size_t count = parsed.positionals.size();
  if (count < least) return usageFailure("missing argument for " + command + seeHelp(command));
  // Quotes the first surplus positional: with most = 0 and positionals {"x"}, the message reads
  // "unexpected argument 'x' for demo".
  if (count > most)
    return usageFailure("unexpected argument " + quoted(parsed.positionals[most]) + " for " + command +
                        seeHelp(command));
  return std::nullopt;
}

}  // namespace tamzor::cli
