// The program of a DATATRANSPOSER: turns each input row into one row of output port 1 for each NO of the mapping.

/** Groups transRules into me.layouts: for each NO, in ascending order, the cells of one output row. */
function bind() {
    const [NO, FROM, TO, CALCULATION] = [0, 1, 2, 3];
    const layouts = new Map();

    for (let rule = 0; rule < transRules.rows; rule++) {
        const [no, from, to] = [NO, FROM, TO].map((column) => Number(transRules.getValue(column, rule)));
        const calculation = transRules.getValue(CALCULATION, rule).trim();
        if (to < 1) throw new Error(`MAP ${rule + 1} needs a column number from 1 in TO.`);
        if (from < 1 && calculation === "") {
            throw new Error(`MAP ${rule + 1} needs a CALCULATION or a column number from 1 in FROM.`);
        }

        const copy = (table, row) => {
            if (from > table.cols) throw `Input port 1 has no column ${from}.`;
            return table.getValue(from - 1, row);
        };
        const compute = calculation === "" ? copy : new Function(`return (${calculation});`);
        if (!layouts.has(no)) layouts.set(no, []);
        layouts.get(no).push({ column: to - 1, compute });
    }
    if (layouts.size === 0) throw new Error("No mapping defined");
    if (me.output.length === 0) throw new Error("Component needs an output connection.");

    me.layouts = [...layouts.keys()].sort((a, b) => a - b).map((no) => layouts.get(no));
    return true;
}

function prepare() {
    return CompFuncs.open(1, 1);
}

function step() {
    const { layouts, outtab: outputs, outrow: cursors } = me;

    return CompFuncs.processRows((table, row) => {
        for (const cells of layouts) {
            for (const cell of cells) outputs[0].setValue(cell.column, cursors[0], cell.compute(table, row));
            CompFuncs.nextRow(0);
        }
    });
}
