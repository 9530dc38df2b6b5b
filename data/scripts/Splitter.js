// The program of a DATASPLITTER: copies each row to every output port whose rule is empty or true.

function bind() {
    return true;
}

function prepare() {
    return CompFuncs.open(1, 1);
}

function step() {
    const { rule: rules, outtab: outputs } = me;

    return CompFuncs.processRows((table, row) => {
        for (let port = 0; port < rules.length; port++) {
            if (rules[port] === "" || uiIsTrue(rules[port]())) outputs[port].copyRow(table, row);
        }
    });
}
