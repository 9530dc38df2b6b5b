// The program of an EXECUTOR: runs the option Script for each row, for each block with ProcessBlock, or once when
// there is no input port. The rows that the script writes to an output port are sent.

function bind() {
    return true;
}

function prepare() {
    return CompFuncs.open();
}

function step() {
    const outputs = me.output.length;

    function runScript() {
        executorScript();
        for (let port = 0; port < outputs; port++) CompFuncs.nextRow(port);
    }

    if (me.input.length === 0) {
        runScript();
        CompFuncs.flush();
        return false;
    }
    const perBlock = /^(1|yes|on|true)$/i.test(me.options.PROCESSBLOCK);
    return perBlock ? CompFuncs.processBlock(runScript) : CompFuncs.processRows(runScript);
}
