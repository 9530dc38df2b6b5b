// The benchmark's second peer: DuckDB does the job of one of the projects in projects/.
//
// Usage: node duckdb-peer.cjs MODULES JOB INPUT OUTPUT THREADS, where MODULES is the folder into which the benchmark
// installed @duckdb/node-api and JOB is "copy" or "calc".
const path = require("path");

const [modules, job, input, output, threads] = process.argv.slice(2);
const { DuckDBInstance } = require(path.join(modules, "@duckdb/node-api"));

const quoted = (text) => `'${text.replaceAll("'", "''")}'`;
const COLUMNS = "{'id': 'BIGINT', 'name': 'VARCHAR', 'country': 'VARCHAR', 'qty': 'BIGINT', 'price': 'DOUBLE'}";
const QUERIES = {
  copy: `SELECT * FROM read_csv(${quoted(input)}, header = true, all_varchar = true)`,
  calc: `SELECT id AS ID, upper(name) AS NAME, qty * price AS TOTAL
         FROM read_csv(${quoted(input)}, header = true, columns = ${COLUMNS})`,
};

async function main() {
  if (!(job in QUERIES)) throw new Error(`unknown job ${job}`);
  const instance = await DuckDBInstance.create(":memory:", { threads: String(threads) });
  const connection = await instance.connect();
  await connection.run(`COPY (${QUERIES[job]}) TO ${quoted(output)} (HEADER, DELIMITER ',')`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
