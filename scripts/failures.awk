# Prints, for each test that failed, its name and the first lines of its first failures, as ctest
# --output-on-failure left them in the log: the end of a long log is often all that is kept of it.
function flush() {
    if (name == "") return
    if (++failed > 10) { name = ""; count = 0; return }
    print "  " name " (" verdict ")"
    shown = 0
    for (i = 1; i <= count && shown < 6; ++i) {
        if (lines[i] ~ /: Failure$/) {
            text = lines[i]; sub(/^.*\//, "", text)
            for (j = i + 1; j <= count && j <= i + 5 && lines[j] !~ /: Failure$|^\[  FAILED  \]/; ++j) text = text " | " lines[j]
            print "    " substr(text, 1, 240)
            ++shown
        }
    }
    if (shown == 0) for (i = (count > 3 ? count - 2 : 1); i <= count; ++i) print "    " substr(lines[i], 1, 240)
    name = ""; count = 0
}
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    flush()
    if ($0 ~ /\*\*\*(Failed|Timeout|Exception)|Subprocess aborted|Not Run/) {
        name = $0; sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name); sub(/ \.\.\..*$/, "", name); sub(/ .*$/, "", name)
        verdict = $0; sub(/^.*\.\.\.+ */, "", verdict); gsub(/ +/, " ", verdict)
    }
    next
}
/^ *Start +[0-9]+: / { next }
/^[0-9]+% tests passed/ { flush(); next }
name != "" && !/^ *$/ { lines[++count] = $0 }
END { flush() }
